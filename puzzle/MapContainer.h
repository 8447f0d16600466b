#pragma once
// The level catalogue: the grid constants the board shares and the grid of the current level.
// Grids are indexed [line][row]: line from the top, row from the left.

#include <array>
#include <cstdint>
#include <string>

class MapContainer {
public:
    static constexpr std::int32_t LINE_TOTAL = 16;
    static constexpr std::int32_t ROW_TOTAL = 16;
    static constexpr std::int32_t UNIT_WH = 40;
    static constexpr std::int32_t LEVEL_TOTAL = 100;

    using Grid = std::array<std::array<std::int32_t, ROW_TOTAL>, LINE_TOTAL>;

    // The current level grid. Every load replaces it with a fresh copy of the stored level,
    // so changing it never changes the catalogue.
    static Grid snapshoot;

    // Loads the grid of GameController's currentLevel; an index outside 0 to 99 loads the
    // last level (index 99).
    static void InitData();

    // The grid of a stored level (index 0 to 99; outside them, a grid of air).
    static Grid LevelGrid(std::int32_t index);
    // The fingerprint of a level's grid (puzzle::gridFingerprint; index 0 to 99, outside them
    // empty); a best step count saved beside it belongs to that grid only.
    static const std::string& GridFingerprint(std::int32_t index);
};
