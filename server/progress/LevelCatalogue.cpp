/*
 * Copies the compiled level grids once, when compiled() is first called, and pushes each grid and
 * its fingerprint in the same pass, so one level number indexes both vectors.
 */
#include "server/progress/LevelCatalogue.h"

#include "puzzle/core/GridFingerprint.h"
#include "puzzle/levels/LevelGrids.h"

namespace server {

const LevelCatalogue& LevelCatalogue::compiled() {
    // A function-local static: threads that arrive together still build it just once.
    static const LevelCatalogue catalogue;
    return catalogue;
}

LevelCatalogue::LevelCatalogue() {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        puzzle::TileGrid grid{};
        for (int line = 0; line < LEVEL_LINES; ++line)
            for (int row = 0; row < LEVEL_ROWS; ++row)
                grid[static_cast<std::size_t>(line)][static_cast<std::size_t>(row)] = LEVEL_GRIDS[level][line][row];
        fingerprints_.push_back(puzzle::gridFingerprint(grid));
        grids_.push_back(grid);
    }
}

}  // namespace server
