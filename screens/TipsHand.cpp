#include "screens/TipsHand.h"

#include "platform/engine/Input.h"

void TipsHand::ClosePanel() { gameObject().SetActive(false); }

void TipsHand::OnEnable() { gameObject().SetActive(true); }

void TipsHand::Update(float) {
    const platform::Input& in = input();
    if (in.GetMouseButtonDown(0) || (in.touchCount() > 0 && in.GetTouch(0).phase == platform::TouchPhase::Began))
        ClosePanel();
}
