#pragma once
// A random room for the level tool's tests: interior sides drawn from minSide up to maxLines
// and maxRows, a random style, floor within [minFloor, maxFloor]. Nothing when the builder
// could not make one. randomPuzzle puts boxes in one: each box needed on a target.

#include <optional>

#include "puzzle/core/Level.h"
#include "TestLevels.h"
#include "puzzle/core/Random.h"
#include "tools/levels/RoomBuilder.h"

namespace leveltool::testing {

inline std::optional<Level> randomRoom(Random& random, int minSide, int maxLines, int maxRows, int minFloor,
                                       int maxFloor) {
    RoomPlan plan;
    plan.lines = random.between(minSide, maxLines);
    plan.rows = random.between(minSide, maxRows);
    plan.minFloor = minFloor;
    plan.maxFloor = maxFloor;
    plan.style = random.below(4);
    return buildRoom(plan, random);
}

// A room of 4 to 6 x 7 cells (12 to 28 floor) with minBoxes to maxBoxes boxes on as many
// distinct targets; nothing when the draw breaks the catalogue's conditions or puts the
// player on a box.
inline std::optional<Level> randomPuzzle(Random& random, int minBoxes, int maxBoxes) {
    auto room = randomRoom(random, 4, 6, 7, 12, 28);
    if (!room) return std::nullopt;
    Level level = *room;
    const int boxes = random.between(minBoxes, maxBoxes);
    placeRandomly(level, random, boxes, boxes, true);
    if (level.hasBox(level.player) || checkConditions(level)) return std::nullopt;
    return level;
}

}  // namespace leveltool::testing
