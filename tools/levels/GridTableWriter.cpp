#include "tools/levels/GridTableWriter.h"

#include <sstream>

namespace leveltool {

std::string gridTableSource(const std::vector<CatalogueEntry>& entries, const std::string& sourceName) {
    std::ostringstream out;
    out << "// Generated from " << sourceName << " by crateline_levels at build time. Do not edit.\n"
        << "#include \"puzzle/levels/LevelGrids.h\"\n\n"
        << "const std::int32_t LEVEL_GRIDS[LEVEL_COUNT][LEVEL_LINES][LEVEL_ROWS] = {\n";
    for (const CatalogueEntry& entry : entries) {
        const auto codes = tileCodes(entry.level);
        out << "    // Level " << entry.number << "\n    {\n";
        for (int line = 0; line < kLines; ++line) {
            out << "        {";
            for (int row = 0; row < kRows; ++row) out << (row ? ", " : "") << codes[cellAt(line, row)];
            out << "},\n";
        }
        out << "    },\n";
    }
    out << "};\n";
    return out.str();
}

}  // namespace leveltool
