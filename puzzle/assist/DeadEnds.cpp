/*
 * Builds the push distances and deadlock tables of a position and tests its boxes against them,
 * looking for frozen boxes only when none stands on a dead square.
 */
#include "puzzle/assist/DeadEnds.h"

#include <algorithm>

#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/PushDistances.h"

namespace assist {

using namespace puzzle;

DeadEnd visibleDeadEnd(const Level& position) {
    DeadEnd result;
    const PushDistances distances(position);
    const Deadlocks deadlocks(position, distances);
    if (!deadlocks.enabled()) return result;

    for (Cell box : position.boxes)
        if (!position.isTarget(box) && deadlocks.deadSquare(box)) result.boxes.push_back(box);
    if (!result.boxes.empty()) {
        result.kind = DeadEndKind::DeadSquare;
        return result;
    }

    // Boxes can block one another, so the map must hold all of them before the first one is
    // tested.
    BoxMap map{};
    for (Cell box : position.boxes) map[box] = 1;
    for (Cell box : position.boxes)
        if (deadlocks.frozenDeadlock(map, box)) result.boxes.push_back(box);
    if (!result.boxes.empty()) result.kind = DeadEndKind::Frozen;
    return result;
}

}  // namespace assist
