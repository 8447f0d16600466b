#pragma once
// The modal message panel (step TipsPanel): one line of text that pops up over the current
// screen, closes itself after one second or at the first tap or click, and hands input back
// to the screen it covered.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Label.h"
#include "screens/UIStep.h"

class TipsPanel : public platform::Component {
public:
    static constexpr float SHOW_SECONDS = 1;

    platform::Label* textInfo = nullptr;
    float timeClose = 0;
    UIStep currentUpStep = UIStep::Menu;
    platform::GameObject* imgBackRect = nullptr;

    // Called by the screen controller when it shows the panel; upStep is the step that was
    // current. A panel shown while one is already up keeps the step beneath the first one.
    void InitBaseData(const std::string& textInfo, UIStep upStep);
    void ClosePanel();

protected:
    void Update(float dt) override;
};
