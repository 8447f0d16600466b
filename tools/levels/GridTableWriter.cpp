#include "tools/levels/GridTableWriter.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace leveltool {

// The level's own note is its last comment line; the file's header stands before it on level 1.
bool provenShortest(const CatalogueEntry& entry) {
    if (entry.comments.empty()) return true;
    std::string note = entry.comments.back();
    std::transform(note.begin(), note.end(), note.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return note.find("best known") == std::string::npos;
}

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
    out << "};\n\nconst LevelSolution LEVEL_SOLUTIONS[LEVEL_COUNT] = {\n";
    for (const CatalogueEntry& entry : entries)
        out << "    {\"" << entry.solution << "\", " << (provenShortest(entry) ? "true" : "false") << "},\n";
    out << "};\n";
    return out.str();
}

}  // namespace leveltool
