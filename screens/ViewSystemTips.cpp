#include "screens/ViewSystemTips.h"

#include "platform/engine/ui/Label.h"

ViewSystemTips* ViewSystemTips::instance = nullptr;

void ViewSystemTips::Awake() {
    instance = this;
    gameObject().SetActive(false);
    showTime = 0;
}

void ViewSystemTips::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ViewSystemTips::show(std::string_view _info) {
    if (textTips) textTips->text = std::string(_info);
    showTime += 1.5f;
    gameObject().SetActive(true);
}

void ViewSystemTips::Update(float dt) {
    showTime -= dt;
    if (showTime < 0) {
        showTime = 0;
        gameObject().SetActive(false);
    }
}
