#pragma once
// Writes the C++ source that holds the catalogue's grids as constant tables of tile codes.

#include <string>
#include <vector>

#include "tools/levels/Catalogue.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

std::string gridTableSource(const std::vector<CatalogueEntry>& entries, const std::string& sourceName);

}  // namespace leveltool
