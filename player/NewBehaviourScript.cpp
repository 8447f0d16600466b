#include "player/NewBehaviourScript.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Label.h"

void NewBehaviourScript::Awake() { engine().setTargetFrameRate(100); }

void NewBehaviourScript::Start() { m_LastUpdateShowTime = static_cast<float>(engine().realtimeSinceStartup()); }

void NewBehaviourScript::Update(float dt) {
    ++m_FrameUpdate;
    const float now = static_cast<float>(engine().realtimeSinceStartup());
    const float elapsed = now - m_LastUpdateShowTime;
    if (elapsed >= m_UpdateShowDeltaTime) {
        m_FPS = static_cast<float>(m_FrameUpdate) / elapsed;
        m_FrameUpdate = 0;
        m_LastUpdateShowTime = now;
    }
    showTime += dt;
    if (showTime > 1) {
        showTime = 0;
        if (text1) text1->text = "Debug:FPS: " + std::to_string(static_cast<int>(m_FPS));
    }
}
