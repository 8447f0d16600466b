#pragma once
// Where the player can walk among the boxes: walking distances from one cell, the player's
// area (given by its smallest cell, so that states differing only in the player's place
// inside one area compare equal), and the shortest walk between two cells as move letters.

#include <array>
#include <cstdint>
#include <string>

#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/Level.h"

namespace puzzle {

using Distances = std::array<std::int16_t, kCells>;  // -1 where the player cannot walk

// Fills distance from `from`; returns the smallest reachable cell.
Cell walkDistances(const Level& level, const BoxMap& boxes, Cell from, Distances& distance);

// The letters of a shortest walk from `from` to `to` (which must be reachable).
std::string walkMoves(const Level& level, const BoxMap& boxes, Cell from, Cell to);
// Appends the letters of a shortest walk; false, appending nothing, when `to` cannot be reached.
bool appendWalk(const Level& level, const BoxMap& boxes, Cell from, Cell to, std::string& moves);

}  // namespace puzzle
