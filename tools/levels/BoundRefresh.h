#pragma once
// Raising the proven lower bounds of a catalogue's best-known levels: each such level is
// searched again move-optimally from its stored solution (its upper bound) with a larger
// budget; where the search proves the solution optimal the comment says so, where it proves
// more moves than the comment's bound the bound is raised. Grids and solutions stay as they
// are, and every other line of the file too. Where the search finds a shorter solution, that
// one is proven optimal and may take the stored one's place (withOptimalSolutions).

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
    bool optimal = false;       // the stored solution is proven optimal
    std::string shorter;        // a proven-optimal solution shorter than the stored one, or empty
    std::uint64_t shorterStates = 0;  // positions the search stored to prove it
    double seconds = 0;
};

// The new bounds of the entries whose comment says "best known", in level order.
std::vector<RefreshedBound> refreshBounds(const std::vector<CatalogueEntry>& entries, const BoundRefreshOptions& options);

// The catalogue text with each refreshed level's proof note rewritten where it rose, and
// `note` added as the last line of the file's header (before the first level's comment).
std::string withBounds(const std::string& text, const std::vector<CatalogueEntry>& entries,
                       const std::vector<RefreshedBound>& bounds, const std::string& note);

// The catalogue text with the solution of each refreshed level that has a shorter one replaced
// by it, and its comment's figures and proof note ("moves optimal") rewritten; `note` is added
// as the last line of the header. Grids and every other line stay as they are.
std::string withOptimalSolutions(const std::string& text, const std::vector<CatalogueEntry>& entries,
                                 const std::vector<RefreshedBound>& bounds, const std::string& note);

}  // namespace leveltool
