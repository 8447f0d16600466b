#pragma once
// Deadlock patterns of a level: a few boxes close together (the box on a cell and up to three
// of its eight neighbours) that can never all reach targets with the player where it stands,
// whatever the other boxes do. A pattern is proven by a small search of its own: only its
// boxes on the board (other boxes only ever stand in the way, so taking them away loses no
// solution), every push tried; a box pushed more than two cells away from the pattern's cell
// is taken off the board too (what is left must still be solved, so this again loses no
// solution). When that search runs out of positions without having put all its boxes on
// targets, the pattern is dead; when it puts them there or runs past its budget, it is not.
// This catches what the frozen-box test cannot see: boxes that can still move, but only
// among themselves and into dead ends.
//
// Patterns are proven when they are first met and kept, so a search pays once for each
// pattern it sees. Only where every box is needed on a target (see Deadlocks.h).

#include <cstdint>
#include <unordered_map>

#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/Level.h"

namespace puzzle {

class DeadlockTable {
public:
    static constexpr int kMaxBoxes = 4;     // boxes of one pattern
    static constexpr int kRange = 2;        // cells a pattern's box may move from its centre and stay in it
    static constexpr int kMaxStates = 600;  // positions searched to prove one pattern

    DeadlockTable(const Level& level, const Deadlocks& deadlocks) : level_(level), deadlocks_(deadlocks) {}

    bool enabled() const { return deadlocks_.enabled(); }

    // Whether the box on `cell` and the boxes next to it (the map's, at most kMaxBoxes in all)
    // hold a dead pattern with the player on `player`.
    bool dead(const BoxMap& boxes, Cell cell, Cell player) const;
    // Whether any box of the position is the centre of a dead pattern.
    bool positionDead(const Level& position) const;

    // Patterns proven so far, dead or not.
    std::size_t patternsSearched() const { return known_.size(); }
    std::size_t deadPatterns() const { return deadCount_; }

private:
    bool lookUp(const Cell* cells, int count, Cell centre, Cell player) const;
    bool proveDead(const Cell* cells, int count, Cell centre, Cell player) const;

    const Level& level_;
    const Deadlocks& deadlocks_;
    // Pattern and player cell -> dead. Filled as patterns are met: searches ask from const
    // code, and what is kept is only ever a proven fact of the level.
    mutable std::unordered_map<std::uint64_t, bool> known_;
    mutable std::size_t deadCount_ = 0;
};

}  // namespace puzzle
