#pragma once
// The swipe detector of the puzzle screen: one move per touch, made the moment the finger
// has travelled farther than 5 % of the screen width from where it touched down. A touch
// that a direction button owns is left alone; swipes are off while the first-level guide
// applies. The detector forgets its touch whenever a touch ends, whoever owned it, and when
// the puzzle screen is shown again or starts a level, so no touch turns into a swipe later.
// A touch that ends without a swipe on a board cell, where no button lies, is a tap on that
// cell. A touch is the board's only when it began on the board while it was the screen in
// play (not on a button or a panel); one spent by a screen change ends without a tap.

#include <cstdint>

#include "platform/engine/Component.h"
#include "puzzle/core/Direction.h"

class ViewGame;

class GameHanddler : public platform::Component {
public:
    static constexpr std::int32_t FINGER_STATE_NULL = 0;   // no touch
    static constexpr std::int32_t FINGER_STATE_TOUCH = 1;  // touch under way, no swipe yet
    static constexpr std::int32_t FINGER_STATE_ADD = 2;    // the swipe of this touch has fired
    static constexpr float SENSITIVITY_OF_WIDTH = 0.05f;

    float fingerActionSensitivity = 0;  // pixels
    float fingerBeginX = 0;
    float fingerBeginY = 0;
    float fingerCurrentX = 0;
    float fingerCurrentY = 0;
    float fingerSegmentX = 0;
    float fingerSegmentY = 0;
    std::int32_t fingerTouchState = FINGER_STATE_NULL;
    std::uint32_t followedPress = 0;  // the pointer press of the touch under way (Input::pointerPress)

    // Back to no touch.
    void ResetTouch();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;

private:
    void FireSwipe();
    bool OwnsPress(const ViewGame& game) const;
    void TapBoard(ViewGame& game);
};
