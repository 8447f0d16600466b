#pragma once
// Puts the catalogue together from the fixed levels and a pool of candidates, level by level
// along a difficulty curve: for every level a target box count and move count that rise from
// the first levels to about 8 boxes and 185 moves at level 100. For each level the candidate
// closest to the target is taken, preferring varied turns and little solver effort, never a
// room much like one already taken. Some levels ask for a box or the player starting on a
// target, so that those tile codes are played.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/Catalogue.h"
#include "tools/levels/Generator.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

struct CurveTarget {
    int boxes = 0;
    int moves = 0;
    int pushes = 0;
    bool boxOnTarget = false;
    bool playerOnTarget = false;
};

CurveTarget curveTarget(int number);

struct AssembledCatalogue {
    std::vector<CatalogueEntry> entries;
    std::vector<std::string> warnings;  // levels for which the curve could not be met
    bool ok = false;
    std::string error;
};

AssembledCatalogue assembleCatalogue(const std::vector<Candidate>& pool, std::uint64_t seed);

// The comment line stored above a level: seed, task and metrics.
std::string metricsComment(const SolutionMetrics& metrics, std::uint64_t states, const std::string& origin);

}  // namespace leveltool
