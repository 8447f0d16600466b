#pragma once
// The game's level catalogue as the server knows it: the same compiled grids as the game, with
// each grid's fingerprint.

#include "puzzle/core/Grid.h"

#include <string>
#include <vector>

namespace server {

class LevelCatalogue {
public:
    // The catalogue compiled into this program.
    static const LevelCatalogue& compiled();

    int size() const { return static_cast<int>(grids_.size()); }
    const puzzle::TileGrid& grid(int level) const { return grids_[static_cast<std::size_t>(level)]; }
    const std::string& fingerprint(int level) const { return fingerprints_[static_cast<std::size_t>(level)]; }

private:
    LevelCatalogue();

    std::vector<puzzle::TileGrid> grids_;
    std::vector<std::string> fingerprints_;
};

}  // namespace server
