#pragma once
// Caps the frame rate at 100 frames per second and shows a frame-rate counter in a label,
// refreshed about once a second.

#include "platform/engine/Component.h"

namespace platform {
class Label;
}

class NewBehaviourScript : public platform::Component {
public:
    float m_LastUpdateShowTime = 0;
    float m_UpdateShowDeltaTime = 0.01f;
    int m_FrameUpdate = 0;
    float m_FPS = 0;
    platform::Label* text1 = nullptr;
    float showTime = 0;

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
};
