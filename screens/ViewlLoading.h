#pragma once
// A three-part loading animation played on request: an entry clip, a holding clip for a
// chosen number of seconds and an exit clip, after which the object hides itself.

#include "platform/engine/Component.h"
#include "platform/engine/anim/Animation.h"

class ViewlLoading : public platform::Component {
public:
    static constexpr const char* CLIP_ENTRY = "JiaZaiZhong-JingRu";
    static constexpr const char* CLIP_HOLD = "JiaZaiZhong-ChiXu";
    static constexpr const char* CLIP_EXIT = "JiaZaiZhong-Chu";
    static constexpr float ENTRY_SECONDS = 1;
    static constexpr float EXIT_SECONDS = 0.5f;

    platform::Animation* ani = nullptr;
    float time = 0;
    bool isStart = false;

    // Runs the animation once, holding for t seconds; ignored while a run is going.
    void Play0(int t);
    void Play1();
    void Play2();
    void Hide();

protected:
    void Start() override;
};
