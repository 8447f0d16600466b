#pragma once
// The catalogue's grids as constant tile-code tables, and the stored solution of each level. The definition is generated at build
// time from levels.txt by the level tool (tools/levels), which validates the file first.

#include <cstdint>

inline constexpr int LEVEL_COUNT = 100;
inline constexpr int LEVEL_LINES = 16;
inline constexpr int LEVEL_ROWS = 16;

extern const std::int32_t LEVEL_GRIDS[LEVEL_COUNT][LEVEL_LINES][LEVEL_ROWS];

// Move letters (u d l r walk, U D L R push) that win the level from its start.
struct LevelSolution {
    const char* moves;
    bool shortest;  // proven to have the fewest moves; otherwise the best known
};

extern const LevelSolution LEVEL_SOLUTIONS[LEVEL_COUNT];
