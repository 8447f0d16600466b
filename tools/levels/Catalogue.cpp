#include "tools/levels/Catalogue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace leveltool {

namespace {

const std::string kLevelPrefix = "Level ";
const std::string kSolutionPrefix = "Solution: ";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            if (!current.empty() && current.back() == '\r') current.pop_back();
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        if (current.back() == '\r') current.pop_back();
        lines.push_back(current);
    }
    return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The number of a "Level N" line, or -1 when the line is not one.
int levelNumber(const std::string& line) {
    if (!startsWith(line, kLevelPrefix)) return -1;
    const std::string digits = line.substr(kLevelPrefix.size());
    if (digits.empty() || digits.size() > 6 || digits[0] == '0') return -1;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string quoted(const std::string& line) {
    std::string shown = line.size() > 40 ? line.substr(0, 40) + "..." : line;
    return "'" + shown + "'";
}

}  // namespace

std::string formatFault(const std::string& fileName, const Fault& fault) {
    std::string text = fileName;
    if (fault.line > 0) text += ":" + std::to_string(fault.line);
    text += ": ";
    if (fault.level > 0) text += "Level " + std::to_string(fault.level) + ": ";
    return text + fault.message;
}

ParsedCatalogue parseCatalogue(const std::string& text) {
    ParsedCatalogue result;
    const std::vector<std::string> lines = splitLines(text);
    const int total = static_cast<int>(lines.size());
    result.lastLine = total;
    int i = 0;
    int expected = 1;
    auto fault = [&result](int level, int line, std::string message) {
        result.faults.push_back(Fault{level, line, std::move(message)});
    };
    // After a fault, go on at the next "Level" line so that later levels are still checked.
    auto skipToNextLevel = [&] {
        while (i < total && levelNumber(lines[i]) < 0) ++i;
    };

    while (i < total) {
        CatalogueEntry entry;
        while (i < total && startsWith(lines[i], ";")) entry.comments.push_back(lines[i++].substr(1));
        if (i >= total) break;
        const int number = levelNumber(lines[i]);
        if (number < 0) {
            fault(0, i + 1, "expected 'Level " + std::to_string(expected) + "' or a comment line, found " +
                                quoted(lines[i]));
            ++i;
            skipToNextLevel();
            continue;
        }
        entry.number = number;
        entry.headerLine = i + 1;
        result.lastLevelNumber = number;
        if (number != expected)
            fault(number, i + 1, "levels must be numbered in order: expected Level " + std::to_string(expected));
        expected = number + 1;
        ++i;

        std::array<std::string, kLines> grid;
        bool gridComplete = true;
        for (int line = 0; line < kLines; ++line, ++i) {
            if (i >= total || startsWith(lines[i], kSolutionPrefix) || levelNumber(lines[i]) >= 0) {
                fault(number, i < total ? i + 1 : total,
                      "the grid has " + std::to_string(line) + " lines; exactly 16 are needed");
                gridComplete = false;
                break;
            }
            grid[line] = lines[i];
        }
        if (!gridComplete) {
            skipToNextLevel();
            continue;
        }
        if (auto gridFault = parseGrid(grid, entry.level)) {
            const bool located = gridFault->line >= 0;
            fault(number, located ? entry.headerLine + 1 + gridFault->line : entry.headerLine,
                  located ? "grid line " + std::to_string(gridFault->line) + ", row " +
                                std::to_string(gridFault->row) + ": " + gridFault->message
                          : gridFault->message);
            skipToNextLevel();
            continue;
        }

        if (i >= total || !startsWith(lines[i], kSolutionPrefix)) {
            fault(number, i < total ? i + 1 : total,
                  "expected 'Solution: ' followed by the moves after the 16 grid lines" +
                      (i < total ? ", found " + quoted(lines[i]) : std::string(", found the end of the file")));
            skipToNextLevel();
            continue;
        }
        entry.solutionLine = i + 1;
        entry.solution = lines[i].substr(kSolutionPrefix.size());
        bool movesOk = true;
        for (std::size_t k = 0; k < entry.solution.size(); ++k) {
            MoveLetter letter{};
            if (!parseMoveLetter(entry.solution[k], letter)) {
                fault(number, entry.solutionLine,
                      "move " + std::to_string(k + 1) + " is '" + std::string(1, entry.solution[k]) +
                          "'; moves are u d l r (walk) and U D L R (push)");
                movesOk = false;
                break;
            }
        }
        ++i;
        if (i < total && !lines[i].empty()) {
            fault(number, i + 1, "expected one blank line after the solution, found " + quoted(lines[i]));
            skipToNextLevel();
            continue;
        }
        ++i;
        if (movesOk) result.entries.push_back(std::move(entry));
    }
    return result;
}

std::string writeCatalogue(const std::vector<CatalogueEntry>& entries, const std::vector<std::string>& fileComments) {
    std::ostringstream out;
    for (const std::string& comment : fileComments) out << ';' << comment << '\n';
    for (const CatalogueEntry& entry : entries) {
        for (const std::string& comment : entry.comments) out << ';' << comment << '\n';
        out << kLevelPrefix << entry.number << '\n';
        for (const std::string& line : gridText(entry.level)) out << line << '\n';
        out << kSolutionPrefix << entry.solution << '\n' << '\n';
    }
    return out.str();
}

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    text = buffer.str();
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace leveltool
