#include "platform/engine/anim/Tweens.h"

#include "platform/engine/GameObject.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace platform {

TweenHandle Tweens::add(TweenHandle tween) {
    tweens_.push_back(tween);
    return tween;
}

TweenHandle Tweens::vec3(GameObject* owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                         float seconds) {
    auto from = std::make_shared<Vec3>();
    return add(std::make_shared<Tween>(
        owner, seconds, [from, get = std::move(get)] { *from = get(); },
        [from, set = std::move(set), to](float p) { set(lerp(*from, to, p)); }));
}

TweenHandle Tweens::number(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float to,
                           float seconds) {
    auto from = std::make_shared<float>(0.0f);
    return add(std::make_shared<Tween>(
        owner, seconds, [from, get = std::move(get)] { *from = get(); },
        [from, set = std::move(set), to](float p) { set(*from + (to - *from) * p); }));
}

void Tweens::advance(float dt) {
    // Tweens started by a completion callback join next frame.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenHandle tween = tweens_[i];
        tween->advance(dt);
    }
    std::erase_if(tweens_, [](const TweenHandle& t) { return !t->IsActive(); });
}

void Tweens::killOwnedBy(const GameObject* owner, bool complete) {
    std::vector<TweenHandle> owned;
    for (const auto& t : tweens_)
        if (t->IsActive() && t->owner() == owner) owned.push_back(t);
    for (const auto& t : owned) t->Kill(complete);
}

namespace {

bool moves(const TweenHandle& t) {
    if (!t->IsActive()) return false;
    if (!t->endless()) return true;
    const GameObject* owner = t->owner();
    return owner == nullptr || owner->activeInHierarchy();
}

}  // namespace

bool Tweens::anyMoving() const { return std::any_of(tweens_.begin(), tweens_.end(), moves); }

bool Tweens::onlyEndlessMoving() const {
    bool any = false;
    for (const TweenHandle& t : tweens_) {
        if (!moves(t)) continue;
        if (!t->endless()) return false;
        any = true;
    }
    return any;
}

int Tweens::activeCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenHandle& t) { return t->IsActive(); }));
}

}  // namespace platform
