#pragma once
// Dead ends that show on the board itself: a box off target on a square from which no push
// can ever bring it to a target (a dead corner, a wall without targets), and boxes frozen
// together with one of them off target. Both are proofs that the level cannot be finished;
// a position without them may still be lost, which only the solver can tell (see Advisor).

#include <vector>

#include "puzzle/core/Level.h"

namespace assist {

using puzzle::Cell;
using puzzle::Level;

enum class DeadEndKind {
    None,
    DeadSquare,  // a box where no target can be reached from
    Frozen,      // boxes that can never move again, one of them off target
    Unsolvable,  // the solver searched every way on and found no win
};

struct DeadEnd {
    DeadEndKind kind = DeadEndKind::None;
    std::vector<Cell> boxes;  // the boxes concerned, sorted

    bool dead() const { return kind != DeadEndKind::None; }
};

// The dead squares and frozen boxes of the position. Only where every box is needed on a
// target (as many boxes as targets); otherwise a stuck box may be a spare one.
DeadEnd visibleDeadEnd(const Level& position);

}  // namespace assist
