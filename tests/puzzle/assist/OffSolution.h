#pragma once
// Positions of catalogue levels on and off their stored solutions, for the hint tests.

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "puzzle/assist/DeadEnds.h"
#include "puzzle/assist/Paths.h"
#include "puzzle/core/Reach.h"
#include "tools/levels/Catalogue.h"

namespace assist_test {

using puzzle::Cell;
using puzzle::Level;

inline bool isPush(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

// Where the walk to push number `push` (from 0) of the entry's solution begins.
inline std::size_t walkStartOf(const leveltool::CatalogueEntry& entry, int push) {
    std::size_t walkStart = 0;
    int pushes = 0;
    for (std::size_t i = 0; i < entry.solution.size() && pushes < push; ++i) {
        if (isPush(entry.solution[i])) {
            ++pushes;
            walkStart = i + 1;
        }
    }
    return walkStart;
}

// The position before the walk to push number `push` of the entry's solution.
inline Level alongSolution(const leveltool::CatalogueEntry& entry, int push) {
    Level position = entry.level;
    assist::playMoves(position, entry.solution.substr(0, walkStartOf(entry, push)));
    return position;
}

// The boxes of every position along the entry's solution.
inline std::set<std::vector<Cell>> boxesAlong(const leveltool::CatalogueEntry& entry) {
    std::set<std::vector<Cell>> along;
    Level position = entry.level;
    along.insert(position.boxes);
    for (char move : entry.solution) {
        assist::playMoves(position, std::string(1, move));
        along.insert(position.boxes);
    }
    return along;
}

struct Aside {
    Cell box;  // where the box stood before
    Direction direction;
};

// Whether the pushes aside can be pushed back, the last first.
inline bool canPushBack(Level position, const std::vector<Aside>& pushes) {
    for (auto it = pushes.rbegin(); it != pushes.rend(); ++it) {
        const Cell behind = it->box + 2 * puzzle::offset(it->direction);
        const auto walk = assist::walkPath(position, behind);
        if (!walk || !assist::playMoves(position, *walk + puzzle::pushLetter(puzzle::opposite(it->direction))))
            return false;
    }
    return true;
}

// One more push after `pushes` such that all of them can still be pushed back, leaving no
// visible dead end and the boxes where the solution never has them; its moves are added to
// `moves`. False when there is none.
inline bool pushAside(Level& position, const std::set<std::vector<Cell>>& along, std::vector<Aside>& pushes,
                      std::string& moves) {
    puzzle::BoxMap map{};
    for (Cell box : position.boxes) map[box] = 1;
    puzzle::Distances reach;
    puzzle::walkDistances(position, map, position.player, reach);
    for (Cell box : position.boxes) {
        for (Direction d : puzzle::kDirections) {
            const Cell from = box - puzzle::offset(d), to = box + puzzle::offset(d), back = to + puzzle::offset(d);
            if (reach[from] < 0 || !position.walkable(to) || map[to] || !position.walkable(back) || map[back]) continue;
            Level after = position;
            const std::string push = puzzle::walkMoves(position, map, position.player, from) + puzzle::pushLetter(d);
            if (!assist::playMoves(after, push) || assist::visibleDeadEnd(after).dead()) continue;
            if (along.contains(after.boxes)) continue;
            pushes.push_back({box, d});
            if (!canPushBack(after, pushes)) {
                pushes.pop_back();
                continue;
            }
            position = after;
            moves += push;
            return true;
        }
    }
    return false;
}

// The moves from the level's start to a position off its stored solution: along it to its
// push number `push` or the first one after it where `pushesAside` boxes can be pushed aside
// (and back), then those pushes. Nothing when there is no such place.
inline std::optional<std::string> movesOffSolution(const leveltool::CatalogueEntry& entry, int push, int pushesAside) {
    const auto along = boxesAlong(entry);
    const int pushCount = static_cast<int>(std::count_if(entry.solution.begin(), entry.solution.end(), isPush));
    for (; push < pushCount; ++push) {
        Level position = alongSolution(entry, push);
        std::string moves = entry.solution.substr(0, walkStartOf(entry, push));
        std::vector<Aside> pushed;
        bool aside = true;
        for (int i = 0; i < pushesAside && aside; ++i) aside = pushAside(position, along, pushed, moves);
        if (aside) return moves;
    }
    return std::nullopt;
}

inline int pushCount(const std::string& moves) {
    return static_cast<int>(std::count_if(moves.begin(), moves.end(), isPush));
}

}  // namespace assist_test
