#pragma once
// The message line: a label that any screen can flash for 1.5 seconds without changing the
// screen step. A message shown while another is up replaces the text and adds 1.5 seconds
// (or the time asked for).
//
// A scene component and singleton (`instance`); it hides its own object when created.

#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace platform {
class Label;
}

class ViewSystemTips : public platform::Component {
public:
    static ViewSystemTips* instance;

    static constexpr float SHOW_SECONDS = 1.5f;

    float showTime = 0;  // seconds left while the line is shown
    platform::Label* textTips = nullptr;
    float fullFontSize = 0;  // the label's own size; a text too long for the line is shown smaller

    void show(std::string_view _info, float seconds = SHOW_SECONDS);

protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;
};
