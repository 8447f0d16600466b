#pragma once
// Tile codes of a grid cell. A cell's code is its ground (floor 0, target 5) plus its occupant
// (player 2, box 3), so moving an occupant subtracts its code from one cell and adds it to the
// next. The empty-floor code is spelled NULL_ because NULL is taken by the C++ library.

#include <cstdint>

enum class TileType : std::int32_t {
    AIR = -1,
    NULL_ = 0,
    WALL = 1,
    PLAYER = 2,
    BOX = 3,
    TARGET = 5,
    PLAYER_TARGET = 7,
    BOX_TARGET = 8,
};

constexpr std::int32_t tileCode(TileType type) { return static_cast<std::int32_t>(type); }
