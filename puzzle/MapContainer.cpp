#include "puzzle/MapContainer.h"

#include "puzzle/GameController.h"
#include "puzzle/core/GridFingerprint.h"
#include "puzzle/core/TileType.h"
#include "puzzle/levels/LevelGrids.h"

static_assert(MapContainer::LINE_TOTAL == LEVEL_LINES && MapContainer::ROW_TOTAL == LEVEL_ROWS);
static_assert(MapContainer::LEVEL_TOTAL == LEVEL_COUNT);

namespace {

// Before the first load: a grid of air, which is none of the catalogue's levels.
MapContainer::Grid airGrid() {
    MapContainer::Grid grid;
    for (auto& line : grid) line.fill(tileCode(TileType::AIR));
    return grid;
}

}  // namespace

MapContainer::Grid MapContainer::snapshoot = airGrid();

void MapContainer::InitData() {
    std::int32_t index = GameController::GetInstance().currentLevel;
    if (index < 0 || index >= LEVEL_TOTAL) index = LEVEL_TOTAL - 1;
    snapshoot = LevelGrid(index);
}

MapContainer::Grid MapContainer::LevelGrid(std::int32_t index) {
    if (index < 0 || index >= LEVEL_TOTAL) return airGrid();
    Grid grid;
    for (std::int32_t line = 0; line < LINE_TOTAL; ++line)
        for (std::int32_t row = 0; row < ROW_TOTAL; ++row) grid[line][row] = LEVEL_GRIDS[index][line][row];
    return grid;
}

const std::string& MapContainer::GridFingerprint(std::int32_t index) {
    // The catalogue's grids never change while the game runs: their fingerprints once.
    static const std::array<std::string, LEVEL_TOTAL> fingerprints = [] {
        std::array<std::string, LEVEL_TOTAL> all;
        for (std::int32_t level = 0; level < LEVEL_TOTAL; ++level) all[level] = puzzle::gridFingerprint(LevelGrid(level));
        return all;
    }();
    static const std::string none;
    if (index < 0 || index >= LEVEL_TOTAL) return none;
    return fingerprints[static_cast<std::size_t>(index)];
}
