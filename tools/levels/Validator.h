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
    // The rules of the game's catalogue as a whole (see catalogueRules below); off for pool
    // files and small test catalogues.
    bool catalogueRules = true;
};

// The shape of the game's catalogue: box counts from 1 to 46 that never fall from one level
// to the next after the fixed first levels, each of the last ten levels with 20 boxes or more;
// exactly 36 levels that start with a box on a target and exactly one with the player on a
// target; the fixed levels as fixed; and every level's comment saying whether its solution is
// proven optimal or the best known with a proven lower bound.
struct CatalogueShape {
    int minBoxes = 1;
    int maxBoxes = 46;
    int risingFrom = 7;       // from this level on no level holds fewer boxes than the one before
    int lastLevelsFrom = 91;  // levels from here on hold at least lastLevelsBoxes boxes
    int lastLevelsBoxes = 20;
    int boxOnTargetLevels = 36;
    int playerOnTargetLevels = 1;
};
inline constexpr CatalogueShape kCatalogueShape{};

// What a level's comment says of its solution: "moves optimal" or "best known, lower bound N".
struct ProofNote {
    bool found = false;
    bool optimal = false;
    int lowerBound = 0;
};
ProofNote proofNote(const std::vector<std::string>& comments);
std::string proofText(bool optimal, int lowerBound);

struct LevelSummary {
    int number = 0;
    int boxes = 0;
    int boxesOnTargets = 0;
    bool playerOnTarget = false;
    int moves = 0;
    int pushes = 0;
    int boxChanges = 0;
    bool optimal = false;  // from the level's comment
    int lowerBound = 0;
};

struct ValidationReport {
    std::vector<Fault> faults;
    std::vector<LevelSummary> levels;  // one per level that parsed
    std::vector<CatalogueEntry> entries;
    bool ok() const { return faults.empty(); }
};

ValidationReport validateCatalogue(const std::string& text, const ValidationOptions& options = {});

// The faults of the catalogue's shape (kCatalogueShape) over its levels and their summaries,
// which are in the same order.
std::vector<Fault> shapeFaults(const std::vector<CatalogueEntry>& entries, const std::vector<LevelSummary>& levels);

// Replays moves on a level under the game's rules. Returns the fault message, or an empty
// string when the moves end in a win exactly at the last move.
std::string replaySolution(const Level& level, const std::string& moves);

// The table of boxes, moves and pushes per level.
std::string summaryTable(const std::vector<LevelSummary>& levels);

}  // namespace leveltool
