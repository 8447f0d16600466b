#pragma once
// The levels of the catalogue that are fixed by design and kept by the generator: 1 to 6, the
// introduction as players have known it (the guides and tests of the screens play on them).

#include <array>
#include <string>
#include <vector>

#include "puzzle/core/Grid.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

struct FixedLevel {
    int number;
    std::array<std::string, kLines> grid;
};

const std::vector<FixedLevel>& fixedLevels();

}  // namespace leveltool
