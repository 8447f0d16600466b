#include "tools/levels/Validator.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "puzzle/core/Replay.h"

namespace leveltool {

std::string replaySolution(const Level& level, const std::string& moves) {
    return replayMoves(tileGrid(level), moves);
}

ValidationReport validateCatalogue(const std::string& text, const ValidationOptions& options) {
    ValidationReport report;
    ParsedCatalogue parsed = parseCatalogue(text);
    report.faults = parsed.faults;
    if (parsed.lastLevelNumber != options.expectedLevels)
        report.faults.push_back(Fault{0, parsed.lastLine,
                                      "the catalogue ends with Level " + std::to_string(parsed.lastLevelNumber) +
                                          "; it must hold Levels 1 to " + std::to_string(options.expectedLevels)});

    std::map<std::string, int> firstLevelOfGrid;
    for (const CatalogueEntry& entry : parsed.entries) {
        const Level& level = entry.level;
        if (auto gridFault = checkConditions(level)) {
            const bool located = gridFault->line >= 0;
            report.faults.push_back(
                Fault{entry.number, located ? entry.headerLine + 1 + gridFault->line : entry.headerLine,
                      located ? "grid line " + std::to_string(gridFault->line) + ", row " +
                                    std::to_string(gridFault->row) + ": " + gridFault->message
                              : gridFault->message});
        } else {
            std::string grid;
            for (const std::string& line : gridText(level)) grid += line + '\n';
            auto [it, inserted] = firstLevelOfGrid.emplace(grid, entry.number);
            if (!inserted)
                report.faults.push_back(Fault{entry.number, entry.headerLine,
                                              "the grid is the same as the grid of Level " + std::to_string(it->second)});
            const std::string replayFault = replaySolution(level, entry.solution);
            if (!replayFault.empty())
                report.faults.push_back(Fault{entry.number, entry.solutionLine, "solution: " + replayFault});
        }
        LevelSummary summary;
        summary.number = entry.number;
        summary.boxes = static_cast<int>(level.boxes.size());
        summary.boxesOnTargets = level.boxesOnTargets();
        summary.playerOnTarget = level.player >= 0 && level.isTarget(level.player);
        summary.moves = static_cast<int>(entry.solution.size());
        summary.pushes = static_cast<int>(std::count_if(entry.solution.begin(), entry.solution.end(),
                                                        [](char c) { return c >= 'A' && c <= 'Z'; }));
        report.levels.push_back(summary);
    }
    std::stable_sort(report.faults.begin(), report.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
    report.entries = std::move(parsed.entries);
    return report;
}

std::string summaryTable(const std::vector<LevelSummary>& levels) {
    std::string table = "level  boxes  on target  moves  pushes\n";
    char line[96];
    for (const LevelSummary& level : levels) {
        std::snprintf(line, sizeof line, "%5d  %5d  %9d  %5d  %6d%s\n", level.number, level.boxes,
                      level.boxesOnTargets, level.moves, level.pushes, level.playerOnTarget ? "  player on target" : "");
        table += line;
    }
    return table;
}

}  // namespace leveltool
