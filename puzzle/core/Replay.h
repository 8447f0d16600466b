#pragma once
// Replays a move string (u d l r walk, U D L R push) on a level's grid under the board's rules.

#include <string>
#include <string_view>

#include "puzzle/core/Grid.h"

namespace puzzle {

// The fault of the moves, or an empty text when they win the level at their last move. Every
// move must be one of the eight letters, possible where it is played, and a push exactly when
// its letter is upper case.
std::string replayMoves(const TileGrid& grid, std::string_view moves);

}  // namespace puzzle
