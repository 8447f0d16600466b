#pragma once
// Writes the C++ source that holds the catalogue's grids as constant tables of tile codes.

#include <string>
#include <vector>

#include "tools/levels/Catalogue.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

// A stored solution is proven shortest unless its level's notes call it best known.
bool provenShortest(const CatalogueEntry& entry);

std::string gridTableSource(const std::vector<CatalogueEntry>& entries, const std::string& sourceName);

}  // namespace leveltool
