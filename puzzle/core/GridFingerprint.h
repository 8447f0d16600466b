#pragma once
// A short name of a grid's contents: two grids with the same fingerprint hold the same tiles.
// Best step counts are kept with the fingerprint of the grid they were made on (in the save
// and in the server's records), so that a level whose grid changed does not compare its new
// counts with the old ones. Both keep this text: changing the rule orphans every stored best.

#include <cstdint>
#include <string>

#include "puzzle/core/Grid.h"

namespace puzzle {

// 16 lower-case hex digits (FNV-1a over the tile codes, line after line).
inline std::string gridFingerprint(const TileGrid& grid) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto& line : grid)
        for (std::int32_t code : line) {
            hash ^= static_cast<std::uint32_t>(code);
            hash *= 1099511628211ull;
        }
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = "0123456789abcdef"[hash & 15];
    return text;
}

}  // namespace puzzle
