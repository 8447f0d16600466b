#pragma once
// Reverse play: from the solved position (every box on a target, the player anywhere), pull
// boxes away breadth first. A position found at depth d needs exactly d pushes to be solved
// (pulls undo pushes), so the deepest positions are the candidates for a level's start.
// States are box configurations with the player's area normalised.

#include <cstdint>
#include <vector>

#include "puzzle/core/Level.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

struct PulledPosition {
    std::vector<Cell> boxes;  // sorted
    Cell area = 0;            // smallest cell of the player's area
    int pushes = 0;           // pushes that solve it
};

struct ReversePlayResult {
    std::vector<PulledPosition> deepest;  // positions of the deepest layers, deepest first
    int maxDepth = 0;
    std::uint32_t states = 0;
    bool complete = false;  // every position that can be pulled to was found
};

// `solved` holds the room with its targets; its boxes are ignored (they start on the targets).
// Keeps at most `keep` positions from the deepest layers.
ReversePlayResult pullFromSolved(const Level& solved, std::uint32_t maxStates, int keep);

}  // namespace leveltool
