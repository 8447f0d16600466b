#pragma once
// The game's move rules on the tile codes, used to replay solutions: a walk enters an empty
// floor or target cell, a push moves one box into an empty floor or target cell, and the level
// is won at the moment a box enters a target and every target holds a box.

#include <array>
#include <cstdint>

#include "tools/levels/Level.h"

namespace leveltool {

class Board {
public:
    enum class Outcome { Walk, Push, Blocked };

    explicit Board(const Level& level);

    // What a move in this direction would do, without doing it.
    Outcome probe(Direction d) const;
    // Carries the move out; a blocked move changes nothing.
    Outcome move(Direction d);

    bool won() const { return won_; }
    Cell player() const { return player_; }
    bool boxAt(Cell cell) const { return codes_[cell] == 3 || codes_[cell] == 8; }
    int targetNum() const { return targetNum_; }
    int completeNum() const { return completeNum_; }

private:
    void moveOccupant(Cell from, Cell to, int occupant);

    std::array<std::int32_t, kCells> codes_;
    Cell player_;
    int targetNum_ = 0;
    int completeNum_ = 0;
    bool won_ = false;
};

}  // namespace leveltool
