#pragma once
// Raising the proven lower bounds of a catalogue's best-known levels: each such level is
// searched again move-optimally from its stored solution (its upper bound) with a larger
// budget; where the search proves the solution optimal the comment says so, where it proves
// more moves than the comment's bound the bound is raised. Grids and solutions stay as they
// are, and every other line of the file too.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/Catalogue.h"

namespace leveltool {

struct BoundRefreshOptions {
    std::uint64_t maxStates = 2'000'000;  // budget of each level's search
    double seconds = 0;                   // wall time of each level's search; 0 = no limit
    int threads = 1;
    int firstLevel = 1, lastLevel = 1'000'000;
};

struct RefreshedBound {
    int number = 0;
    int boxes = 0;
    int moves = 0;      // of the stored solution
    int before = 0;     // the comment's bound
    int after = 0;      // the bound now proven (moves when optimal)
    bool optimal = false;
    double seconds = 0;
};

// The new bounds of the entries whose comment says "best known", in level order.
std::vector<RefreshedBound> refreshBounds(const std::vector<CatalogueEntry>& entries, const BoundRefreshOptions& options);

// The catalogue text with each refreshed level's proof note rewritten where it rose, and
// `note` added as the last line of the file's header (before the first level's comment).
std::string withBounds(const std::string& text, const std::vector<CatalogueEntry>& entries,
                       const std::vector<RefreshedBound>& bounds, const std::string& note);

}  // namespace leveltool
