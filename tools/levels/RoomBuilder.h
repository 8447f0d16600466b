#pragma once
// Builds random rooms from 3 x 3 templates: the interior is tiled with turned and mirrored
// templates, then only the largest connected floor area is kept, dead-end cells are walled
// up, and rooms that are too small, too large or too open are refused. The result is a level
// with walls around the floor, air outside, and neither boxes nor player yet.

#include <optional>

#include "puzzle/core/Level.h"
#include "puzzle/core/Random.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

struct RoomPlan {
    int lines = 9;       // interior height, at most 12
    int rows = 9;        // interior width, at most 14
    int minFloor = 20;
    int maxFloor = 40;
    int style = 0;       // 0 mixed, 1 corridors, 2 pillars, 3 open halls
    int openBlock = 0;   // the side of the open floor squares that are refused; 0 = the style's
};

std::optional<Level> buildRoom(const RoomPlan& plan, Random& random);

}  // namespace leveltool
