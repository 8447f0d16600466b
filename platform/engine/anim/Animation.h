#pragma once
// An animation player with named clips. Play(name) plays that clip alone (the others stop);
// a clip already playing carries on from where it is. Stop() stops every clip and rewinds
// them; SetTime / Rewind move a clip's play time. Looping clips wrap; a clip played once
// holds its last pose when it ends and stops. Poses apply at once and then every frame
// while the object is active.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/anim/AnimationClip.h"

namespace platform {

class Animation : public Component {
public:
    bool playAutomatically = false;  // plays the first clip each time the object becomes active

    void AddClip(AnimationClip clip);
    const AnimationClip* GetClip(std::string_view name) const;
    int clipCount() const { return static_cast<int>(states_.size()); }

    bool Play(std::string_view name);  // false for an unknown clip
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name) { SetTime(name, 0); }
    void SetTime(std::string_view name, float seconds);
    float GetTime(std::string_view name) const;
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

protected:
    void OnEnable() override;
    void Update(float dt) override;

private:
    struct State {
        AnimationClip clip;
        float time = 0;
        bool playing = false;
    };
    State* find(std::string_view name);
    const State* find(std::string_view name) const;
    void sample(const State& state) const;

    std::vector<State> states_;
};

// Applies a clip's pose at a time to the objects under root.
void applyClip(GameObject& root, const AnimationClip& clip, float time);

}  // namespace platform
