#pragma once
// A value animated from its value when the tween starts to a target over a duration, played
// once, a number of loops, or endlessly; looping restarts or goes back and forth (yoyo).
// Each tween belongs to a scene object and dies with it. Built by Tweens (or the helpers
// GameObject::TweenScale, TweenLocalY and Graphic::TweenAlpha); chain the settings:
//     obj->TweenScale(0.7f, 0.5f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::Linear);

#include <functional>
#include <memory>

#include "platform/engine/Ref.h"

namespace platform {

class GameObject;

enum class LoopType { Restart, Yoyo };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

float applyEase(Ease ease, float t);

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Capture = std::function<void()>;        // reads the start value
    using Apply = std::function<void(float)>;     // writes the value at a progress 0..1

    Tween(GameObject* owner, float seconds, Capture capture, Apply apply);

    // loops: total number of plays, -1 = endless. Each yoyo play is one direction.
    // The setters return the tween's handle, so a chain can be kept:
    //     TweenHandle t = obj->TweenScale(2, 1)->SetLoops(3)->OnComplete(done);
    std::shared_ptr<Tween> SetLoops(int loops, LoopType type = LoopType::Restart);
    std::shared_ptr<Tween> SetEase(Ease ease);  // default OutQuad
    std::shared_ptr<Tween> OnComplete(std::function<void()> call);
    // Stops the tween; with complete = true it jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);

    bool IsActive() const { return !finished_; }
    bool endless() const { return loops_ < 0; }
    int CompletedLoops() const { return completedLoops_; }
    float duration() const { return duration_; }
    GameObject* owner() const;

    // Advances by dt seconds; false once finished (or killed, or its owner destroyed).
    bool advance(float dt);

private:
    bool ownerAlive() const;
    bool forwardInLoop(int loop) const { return loopType_ == LoopType::Restart || loop % 2 == 0; }
    void applyAt(int loop, float t);
    void finish(bool callComplete);

    Ref<GameObject> owner_;
    float duration_;
    Capture capture_;
    Apply apply_;
    std::function<void()> onComplete_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    float elapsed_ = 0;
    int completedLoops_ = 0;
    bool started_ = false;
    bool finished_ = false;
};

using TweenHandle = std::shared_ptr<Tween>;

}  // namespace platform
