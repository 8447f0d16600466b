#include "tools/levels/Validator.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "puzzle/core/Board.h"

namespace leveltool {

namespace {

const char* directionName(Direction d) {
    switch (d) {
        case Direction::DOWN: return "down";
        case Direction::UP: return "up";
        case Direction::LEFT: return "left";
        case Direction::RIGHT: return "right";
    }
    return "?";
}

}  // namespace

std::string replaySolution(const Level& level, const std::string& moves) {
    if (moves.empty()) return "the solution is empty";
    Board board(tileGrid(level));
    const int count = static_cast<int>(moves.size());
    for (int k = 0; k < count; ++k) {
        MoveLetter letter{};
        const std::string where = "move " + std::to_string(k + 1) + " '" + std::string(1, moves[k]) + "'";
        if (!parseMoveLetter(moves[k], letter)) return where + " is not a move letter";
        if (board.Won())
            return "the level is won at move " + std::to_string(k) + " of " + std::to_string(count) +
                   "; the moves after it are never played";
        const Board::Outcome outcome = board.Plan(letter.direction).outcome;
        if (outcome == Board::Outcome::Blocked || outcome == Board::Outcome::BoxBlocked)
            return where + " is blocked: the player cannot go " + directionName(letter.direction) + " there";
        if (outcome == Board::Outcome::Push && !letter.push)
            return where + " pushes a box; write a push in upper case ('" +
                   std::string(1, pushLetter(letter.direction)) + "')";
        if (outcome == Board::Outcome::Walk && letter.push)
            return where + " pushes no box; write a walk in lower case ('" +
                   std::string(1, walkLetter(letter.direction)) + "')";
        board.Apply(letter.direction);
    }
    if (!board.Won())
        return "the solution ends without a win (" + std::to_string(board.currentCompleteNum) + " of " +
               std::to_string(board.targetNum) + " targets hold a box)";
    return {};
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
