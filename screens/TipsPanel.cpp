#include "screens/TipsPanel.h"

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "screens/ViewController.h"

void TipsPanel::InitBaseData(const std::string& text, UIStep upStep) {
    textInfo->text = text;
    timeClose = SHOW_SECONDS;
    // Shown again while up, the panel itself is the step before: keep the screen beneath.
    if (upStep != UIStep::TipsPanel) currentUpStep = upStep;
    imgBackRect->transform().localScale = platform::Vec3::uniform(0.2f);
    imgBackRect->TweenScale(1.0f, 0.1f);
}

void TipsPanel::ClosePanel() {
    if (ViewController* controller = ViewController::GetInstance()) controller->ClosePanel(UIStep::TipsPanel, currentUpStep);
}

void TipsPanel::Update(float dt) {
    timeClose -= dt;
    if (timeClose <= 0) ClosePanel();
    else scene().wakeIn(timeClose);  // a still screen rests until the panel closes
    const platform::Input& in = input();
    if (in.GetMouseButtonDown(0) || (in.touchCount() > 0 && in.GetTouch(0).phase == platform::TouchPhase::Began))
        ClosePanel();
}
