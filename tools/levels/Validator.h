#pragma once
// Checks a whole catalogue file: its format, the grid conditions, that no two grids are the
// same, and that every solution replays to a win that comes exactly at its last move.

#include <string>
#include <vector>

#include "tools/levels/Catalogue.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

struct ValidationOptions {
    int expectedLevels = 100;
};

struct LevelSummary {
    int number = 0;
    int boxes = 0;
    int boxesOnTargets = 0;
    bool playerOnTarget = false;
    int moves = 0;
    int pushes = 0;
};

struct ValidationReport {
    std::vector<Fault> faults;
    std::vector<LevelSummary> levels;  // one per level that parsed
    std::vector<CatalogueEntry> entries;
    bool ok() const { return faults.empty(); }
};

ValidationReport validateCatalogue(const std::string& text, const ValidationOptions& options = {});

// Replays moves on a level under the game's rules. Returns the fault message, or an empty
// string when the moves end in a win exactly at the last move.
std::string replaySolution(const Level& level, const std::string& moves);

// The table of boxes, moves and pushes per level.
std::string summaryTable(const std::vector<LevelSummary>& levels);

}  // namespace leveltool
