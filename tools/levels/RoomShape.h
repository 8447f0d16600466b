#pragma once
// The shape of a room's walkable area, for telling near-duplicate levels apart: two rooms are
// alike when, under one of the eight turns and mirrors and a small shift, most of their
// walkable cells coincide.

#include <array>
#include <cstdint>

#include "puzzle/core/Level.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

class RoomShape {
public:
    explicit RoomShape(const Level& level);

    // Largest share of cells in common (intersection over union), 0 to 1.
    double similarity(const RoomShape& other) const;

private:
    using Bits = std::array<std::uint32_t, kLines>;
    std::array<Bits, 8> variants_{};
    int cells_ = 0;
};

}  // namespace leveltool
