#pragma once
// Helpers for the level tool's tests: levels from short text pictures, and an independent
// breadth-first search over every (player, boxes) state that gives the true fewest moves of
// small levels.

#include <string>
#include <vector>

#include "puzzle/core/Level.h"
#include "puzzle/core/Random.h"

namespace leveltool {
using namespace puzzle;
}  // namespace leveltool

namespace leveltool::testing {

// Lines of a picture are placed from grid line 1, row 0 down; the rest is air.
Level levelFromPicture(const std::vector<std::string>& picture);

// The level's grid lines, each ending in a line break (for test traces).
std::string gridPicture(const Level& level);

// Puts targets, boxes and the player on random walkable cells of the level: `targets` draws of
// a target cell (as many distinct targets when distinctTargets, else repeats merge), then
// `boxes` distinct box cells, then the player's cell (which may hold a box: check).
void placeRandomly(Level& level, Random& random, int targets, int boxes, bool distinctTargets);

// Fewest moves to win under the game's rules (the win comes when a box enters a target and
// every target holds a box), or -1 when the level cannot be won. Gives up (returns -2) beyond
// maxStates states.
int bruteForceMoves(const Level& level, std::size_t maxStates = 3'000'000);

}  // namespace leveltool::testing
