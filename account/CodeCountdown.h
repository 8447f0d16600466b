#pragma once
// The cool-down of the code buttons on the account screens: after a code was sent the button
// counts 60 seconds down in its label, then says "Get Verification Code" again.

#include <functional>
#include <string>

#include "platform/engine/ui/Label.h"

class CodeCountdown {
public:
    static inline const std::string IDLE_LABEL = "Get Verification Code";
    static constexpr float SECONDS = 60;

    // One frame of the countdown in `secondsLeft` (0 when idle): takes `dt` off and shows the
    // remaining whole seconds, written by `running`, in `label`. Reaching 0 (exactly 0 too)
    // ends it: the time stays at 0 and the label shows IDLE_LABEL.
    static void Step(float& secondsLeft, float dt, platform::Label& label,
                     const std::function<std::string(int wholeSeconds)>& running);
};
