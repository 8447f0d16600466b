#pragma once
// The plate that explains a gold pack's countdown: "Days to unlock" beside the shop's
// countdown label. The shop writes the bare number while the pack still waits for login days
// and leaves the label alone once it is unlocked, so the plate shows itself only while the
// save data of the shop's session has the pack locked and the label holds a number of days
// above 0.

#include <string>

#include "platform/engine/Component.h"
#include "player/GameSession.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class PackCountdownPlate : public platform::Component {
public:
    const GivenSession* shop = nullptr;     // the shop (null: the game's own save)
    platform::GameObject* plate = nullptr;  // the plate with the caption and the countdown
    platform::Label* countdown = nullptr;   // the shop's countdown label, on the plate
    int packIndex = 1;                      // entry of LocalData::goldState

    // Whether a countdown text counts days still to wait (a decimal number above 0).
    static bool CountsDays(const std::string& countdownText);

protected:
    void OnEnable() override;
    void Update(float dt) override;

private:
    void Refresh();
};
