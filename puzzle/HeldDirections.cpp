/*
 * Keeps the held button and a countdown: Set records presses and releases, and Due turns them into
 * at most one move per call.
 */
#include "puzzle/HeldDirections.h"

void HeldDirections::Set(bool held, Direction dir) {
    if (held) {
        Clear();
        // Cuts short the repeat wait of an earlier move, which could otherwise delay this press by
        // up to 0.3 s.
        timeHandler = 0;
        pressPending_ = true;
        pressed_ = dir;
    }
    switch (dir) {
        case Direction::DOWN: down = held; break;
        case Direction::UP: up = held; break;
        case Direction::LEFT: left = held; break;
        case Direction::RIGHT: right = held; break;
    }
}

void HeldDirections::Clear() {
    up = false;
    down = false;
    left = false;
    right = false;
    pressPending_ = false;
}

std::optional<Direction> HeldDirections::Due(float seconds, const std::function<bool(Direction)>& allowed,
                                             float& wait) {
    wait = -1;
    if (timeHandler > 0) {
        timeHandler -= seconds;
        if (pressPending_) wait = timeHandler > 0 ? timeHandler : 0.0f;  // the press waits for it
        return std::nullopt;
    }
    timeHandler = 0;
    const bool released = pressPending_ && !down && !up && !left && !right;
    pressPending_ = false;
    std::optional<Direction> dir;
    if (down) dir = Direction::DOWN;
    else if (up) dir = Direction::UP;
    else if (left) dir = Direction::LEFT;
    else if (right) dir = Direction::RIGHT;
    else if (released) dir = pressed_;
    // A refusal leaves timeHandler at 0, so a held button is tried again at the next call; a
    // released press is dropped, its pending flag being already cleared.
    if (dir && !allowed(*dir)) return std::nullopt;
    timeHandler = REPEAT;
    return dir;
}
