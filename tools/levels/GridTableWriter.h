#pragma once
// Writes the C++ source that holds the catalogue's grids as constant tables of tile codes.

#include <string>
#include <vector>

#include "tools/levels/Catalogue.h"

namespace leveltool {

std::string gridTableSource(const std::vector<CatalogueEntry>& entries, const std::string& sourceName);

}  // namespace leveltool
