#pragma once
// The catalogue file: for every level a line "Level N", 16 grid lines, a line
// "Solution: " followed by the moves, and one blank line. Lines starting with ';' may stand
// before a "Level" line.

#include <array>
#include <string>
#include <vector>

#include "puzzle/core/Level.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

struct Fault {
    int level = 0;  // level number, 0 when the fault belongs to no level
    int line = 0;   // 1-based line of the file, 0 when it belongs to no line
    std::string message;
};

// "FILE:LINE: Level N: message"
std::string formatFault(const std::string& fileName, const Fault& fault);

struct CatalogueEntry {
    int number = 0;
    std::vector<std::string> comments;  // without the leading ';'
    Level level;
    std::string solution;
    int headerLine = 0;    // file line of "Level N"
    int solutionLine = 0;  // file line of "Solution: "
};

struct ParsedCatalogue {
    std::vector<CatalogueEntry> entries;  // entries whose text parsed without fault
    std::vector<Fault> faults;
    int lastLevelNumber = 0;  // number of the last "Level N" line read
    int lastLine = 0;         // number of lines in the file
};

ParsedCatalogue parseCatalogue(const std::string& text);

// Writes entries in the catalogue format; comments go before their "Level" line.
std::string writeCatalogue(const std::vector<CatalogueEntry>& entries,
                           const std::vector<std::string>& fileComments = {});

// Reads a whole file; false with a message when it cannot be read.
bool readTextFile(const std::string& path, std::string& text, std::string& error);
bool writeTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace leveltool
