#pragma once
// The four move directions; the values index the board's direction table.

#include <cstdint>
#include <string_view>

enum class Direction : std::int32_t {
    DOWN = 0,
    UP = 1,
    LEFT = 2,
    RIGHT = 3,
};

// The enumerator's name ("DOWN" ...), or "" for a value outside the four.
constexpr std::string_view DirectionName(Direction dir) {
    switch (dir) {
        case Direction::DOWN: return "DOWN";
        case Direction::UP: return "UP";
        case Direction::LEFT: return "LEFT";
        case Direction::RIGHT: return "RIGHT";
    }
    return "";
}
