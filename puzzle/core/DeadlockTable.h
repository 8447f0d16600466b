#pragma once
// Deadlock patterns of a level: a few boxes close together (the box on a cell and boxes near
// it) that can never all reach targets with the player where it stands, whatever the other
// boxes do. A pattern is proven by a small search of its own: only its boxes on the board
// (other boxes only ever stand in the way, so taking them away loses no solution), every push
// tried; a box pushed out of the pattern's reach is taken off the board too (what is left must
// still be solved, so this again loses no solution). When that search runs out of positions
// without having put all its boxes on targets, the pattern is dead; when it puts them there or
// runs past its budget, it is not. This catches what the frozen-box test cannot see: boxes
// that can still move, but only among themselves and into dead ends.
//
// Patterns are proven when they are first met and kept, so a search pays once for each
// pattern it sees. Only where every box is needed on a target (see Deadlocks.h).

#include <cstdint>
#include <unordered_map>

#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/Level.h"

namespace puzzle {

// How large the patterns are and how hard each is searched.
struct PatternLimits {
    int boxes = 4;     // boxes of one pattern, the centre's among them (at most 8)
    int around = 1;    // the other boxes stand at most this many cells from the centre (1 or 2)
    int range = 2;     // a box pushed further than this from the centre leaves the pattern
    int states = 600;  // positions searched to prove one pattern
    bool pairs = true; // where the whole pattern is not dead, try the centre with each box beside it
};

class DeadlockTable {
public:
    static constexpr int kMaxBoxes = 8;
    // Looked up after every push of a search: small and cheap.
    static constexpr PatternLimits kAfterPush{};
    // Once for a whole position (a hint the searches could not answer): up to seven boxes
    // within two cells.
    static constexpr PatternLimits kWide{7, 2, 3, 2000, false};

    DeadlockTable(const Level& level, const Deadlocks& deadlocks, PatternLimits limits = kAfterPush)
        : level_(level), deadlocks_(deadlocks), limits_(limits) {}

    bool enabled() const { return deadlocks_.enabled(); }

    // Whether the box on `cell` and the boxes near it (the map's) hold a dead pattern with the
    // player on `player`.
    bool dead(const BoxMap& boxes, Cell cell, Cell player) const;
    // Whether any box of the position is the centre of a dead pattern.
    bool positionDead(const Level& position) const;

    // Patterns proven so far, dead or not.
    std::size_t patternsSearched() const { return known_.size(); }

private:
    struct Key {
        std::uint64_t boxes, rest;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key.boxes * 0x9E3779B97F4A7C15ull ^ key.rest; }
    };

    bool lookUp(const Cell* cells, int count, Cell centre, Cell player) const;
    bool proveDead(const Cell* cells, int count, Cell centre, Cell player) const;

    const Level& level_;
    const Deadlocks& deadlocks_;
    PatternLimits limits_;
    // Pattern, centre and player cell -> dead. Filled as patterns are met: searches ask from
    // const code, and what is kept is only ever a proven fact of the level.
    mutable std::unordered_map<Key, bool, KeyHash> known_;
};

}  // namespace puzzle
