#pragma once
// Deadlock tests used to prune the search: dead squares (a box there can reach no target) and
// frozen boxes (a group of boxes none of which can ever move again, one of them off a target).
// Both hold only when every box is needed on a target, so they are off for levels with more
// boxes than targets.

#include <array>
#include <cstdint>

#include "puzzle/core/Level.h"
#include "puzzle/core/PushDistances.h"

namespace puzzle {

// Per cell: 1 where a box stands, 0 elsewhere. The frozen test marks cells with 2 while it
// works and restores them.
using BoxMap = std::array<std::uint8_t, kCells>;

class Deadlocks {
public:
    Deadlocks(const Level& level, const PushDistances& distances);

    bool enabled() const { return enabled_; }
    bool deadSquare(Cell cell) const { return enabled_ && distances_.deadSquare(cell); }

    // True when the box standing on `cell` is frozen together with the boxes that hold it and
    // one box of that group stands off a target.
    bool frozenDeadlock(BoxMap& boxes, Cell cell) const;

    // True when the box just pushed onto `cell` is frozen on targets and the boxes frozen on
    // targets, which never move again, close a target off: an empty target that no other box
    // can be pushed to, or a box that can be pushed to no empty target. `list` holds the boxes.
    bool frozenClosesTargets(BoxMap& boxes, Cell cell, const std::uint8_t* list, int count) const;

private:
    bool frozen(BoxMap& boxes, Cell cell, bool& offTarget) const;
    bool blockedOnAxis(BoxMap& boxes, Cell cell, Direction side, bool& offTarget) const;

    const Level& level_;
    const PushDistances& distances_;
    bool enabled_;
};

}  // namespace puzzle
