#pragma once
// Paths on a position of a game in progress, as move letters (u d l r walk, U D L R push):
// the player's shortest walk to a cell, and the pushes that take one box to a cell. A
// position with floor on the grid's edge (not closed by walls) has no paths.

#include <optional>
#include <string>

#include "puzzle/core/Level.h"

namespace assist {

using puzzle::Cell;
using puzzle::Level;

// A shortest walk of the player to `to` among the boxes; empty when the player stands there,
// nothing when `to` cannot be reached.
std::optional<std::string> walkPath(const Level& position, Cell to);

// Takes the box on `box` to `to` with the fewest pushes and, among those, the fewest moves;
// the player walks round the box as needed and the other boxes stay where they are. Nothing
// when there is no box on `box` or no such path.
std::optional<std::string> pushPath(const Level& position, Cell box, Cell to);

// Carries move letters out on the position under the game's rules; false at the first
// letter that does not fit (a walk into something, a push of nothing or of a blocked box).
bool playMoves(Level& position, const std::string& moves);

}  // namespace assist
