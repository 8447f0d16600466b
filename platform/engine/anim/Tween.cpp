#include "platform/engine/anim/Tween.h"

#include <utility>

#include "platform/engine/GameObject.h"

namespace platform {

float applyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

Tween::Tween(GameObject* owner, float seconds, Capture capture, Apply apply)
    : owner_(owner), duration_(seconds > 0 ? seconds : 0), capture_(std::move(capture)), apply_(std::move(apply)) {}

std::shared_ptr<Tween> Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetEase(Ease ease) {
    ease_ = ease;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnComplete(std::function<void()> call) {
    onComplete_ = std::move(call);
    return shared_from_this();
}

GameObject* Tween::owner() const { return owner_.get(); }

bool Tween::ownerAlive() const {
    GameObject* o = owner_.get();
    return o && !o->isDestroyed();
}

void Tween::applyAt(int loop, float t) {
    float p = forwardInLoop(loop) ? applyEase(ease_, t) : applyEase(ease_, 1 - t);
    apply_(p);
}

void Tween::finish(bool callComplete) {
    finished_ = true;
    if (callComplete && onComplete_) {
        auto call = std::move(onComplete_);
        call();
    }
}

void Tween::Kill(bool complete) {
    if (finished_) return;
    if (complete && ownerAlive()) {
        if (!started_) {
            capture_();
            started_ = true;
        }
        int last = loops_ < 0 ? completedLoops_ : loops_ - 1;
        applyAt(last, 1);
        finish(true);
        return;
    }
    finish(false);
}

bool Tween::advance(float dt) {
    if (finished_) return false;
    if (!ownerAlive()) {
        finish(false);
        return false;
    }
    if (!started_) {
        capture_();
        started_ = true;
    }
    if (duration_ <= 0) {
        applyAt(loops_ < 0 ? 0 : loops_ - 1, 1);
        if (loops_ > 0) completedLoops_ = loops_;
        finish(true);
        return false;
    }
    elapsed_ += dt;
    while (elapsed_ >= duration_) {
        if (loops_ > 0 && completedLoops_ + 1 >= loops_) {
            completedLoops_ = loops_;
            applyAt(loops_ - 1, 1);
            finish(true);
            return false;
        }
        elapsed_ -= duration_;
        ++completedLoops_;
    }
    applyAt(completedLoops_, elapsed_ / duration_);
    return true;
}

}  // namespace platform
