#pragma once
// The running tweens of a scene, advanced once per frame by the engine.

#include <functional>
#include <vector>

#include "platform/engine/Vec3.h"
#include "platform/engine/anim/Tween.h"

namespace platform {

class Tweens {
public:
    TweenHandle vec3(GameObject* owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                     float seconds);
    TweenHandle number(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float to,
                       float seconds);

    void advance(float dt);
    void killOwnedBy(const GameObject* owner, bool complete);
    // A tween that can change the screen runs. An endless tween on a hidden object (a pulse on
    // a closed panel) goes on advancing but does not count: it keeps no frames coming.
    bool anyMoving() const;
    // Some tween moves and every moving tween loops for ever (a pulse, a bob): nothing that
    // finishes, such as a move or a fade, is under way.
    bool onlyEndlessMoving() const;
    int activeCount() const;

private:
    TweenHandle add(TweenHandle tween);

    std::vector<TweenHandle> tweens_;
};

}  // namespace platform
