#pragma once
// The on-screen direction buttons as the puzzle screen reads them: at most one held; a press
// moves at once and a held button again every REPEAT seconds; a press released within the
// frame it began still moves once.

#include <functional>
#include <optional>

#include "puzzle/core/Direction.h"

class HeldDirections {
public:
    static constexpr float REPEAT = 0.3f;

    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    float timeHandler = 0;  // seconds until the buttons are looked at again

    // A button pressed (`held` true: the others let go, it moves at the next look) or let go.
    void Set(bool held, Direction dir);
    // No button held, no press waiting.
    void Clear();
    // The look of one frame, `seconds` after the last: the direction to move now, if any.
    // One that `allowed` refuses moves nothing and is looked at again in the next frame.
    // `wait` becomes the seconds until a press waiting for the repeat time may move (else -1).
    std::optional<Direction> Due(float seconds, const std::function<bool(Direction)>& allowed, float& wait);

private:
    // A button was pressed and has not moved yet: a press released within the same frame
    // still moves once.
    bool pressPending_ = false;
    Direction pressed_ = Direction::DOWN;
};
