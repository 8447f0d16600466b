#include "tools/levels/Validator.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "puzzle/core/Replay.h"
#include "tools/levels/FixedLevels.h"
#include "tools/levels/SolutionMetrics.h"

namespace leveltool {

namespace {

const std::string kOptimalNote = "moves optimal";
const std::string kBestKnownNote = "best known, lower bound ";

}  // namespace

std::vector<Fault> shapeFaults(const std::vector<CatalogueEntry>& entries, const std::vector<LevelSummary>& levels) {
    std::vector<Fault> faults;
    const CatalogueShape& shape = kCatalogueShape;
    int boxOnTarget = 0, playerOnTarget = 0, fewest = 1 << 30, most = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& level = levels[i];
        const int line = entries[i].headerLine;
        if (level.boxes < shape.minBoxes || level.boxes > shape.maxBoxes)
            faults.push_back(Fault{level.number, line, std::to_string(level.boxes) + " boxes; a level holds " +
                                                           std::to_string(shape.minBoxes) + " to " +
                                                           std::to_string(shape.maxBoxes)});
        if (i > 0 && level.number >= shape.risingFrom && level.boxes < levels[i - 1].boxes)
            faults.push_back(Fault{level.number, line, std::to_string(level.boxes) + " boxes, fewer than the " +
                                                           std::to_string(levels[i - 1].boxes) +
                                                           " of the level before; box counts never fall"});
        if (level.number >= shape.lastLevelsFrom && level.boxes < shape.lastLevelsBoxes)
            faults.push_back(Fault{level.number, line, std::to_string(level.boxes) + " boxes; levels " +
                                                           std::to_string(shape.lastLevelsFrom) +
                                                           " and up hold " + std::to_string(shape.lastLevelsBoxes) +
                                                           " or more"});
        boxOnTarget += level.boxesOnTargets > 0 ? 1 : 0;
        playerOnTarget += level.playerOnTarget ? 1 : 0;
        fewest = std::min(fewest, level.boxes);
        most = std::max(most, level.boxes);
        const ProofNote note = proofNote(entries[i].comments);
        if (!note.found)
            faults.push_back(Fault{level.number, line, "the comment must say '" + kOptimalNote + "' or '" +
                                                           kBestKnownNote + "N'"});
        else if (!note.optimal && note.lowerBound > level.moves)
            faults.push_back(Fault{level.number, line, "the lower bound " + std::to_string(note.lowerBound) +
                                                           " is above the solution's " + std::to_string(level.moves) +
                                                           " moves"});
    }
    if (levels.empty()) return faults;
    if (fewest != shape.minBoxes || most != shape.maxBoxes)
        faults.push_back(Fault{0, 0, "box counts run from " + std::to_string(fewest) + " to " + std::to_string(most) +
                                         "; the catalogue's run from " + std::to_string(shape.minBoxes) + " to " +
                                         std::to_string(shape.maxBoxes)});
    if (boxOnTarget != shape.boxOnTargetLevels)
        faults.push_back(Fault{0, 0, std::to_string(boxOnTarget) + " levels start with a box on a target; exactly " +
                                         std::to_string(shape.boxOnTargetLevels) + " must"});
    if (playerOnTarget != shape.playerOnTargetLevels)
        faults.push_back(Fault{0, 0, std::to_string(playerOnTarget) +
                                         " levels start with the player on a target; exactly " +
                                         std::to_string(shape.playerOnTargetLevels) + " must"});
    for (const FixedLevel& fixed : fixedLevels()) {
        Level level;
        parseGrid(fixed.grid, level);
        for (const CatalogueEntry& entry : entries)
            if (entry.number == fixed.number && !(entry.level == level))
                faults.push_back(Fault{entry.number, entry.headerLine,
                                       "the grid differs from the fixed Level " + std::to_string(fixed.number)});
    }
    return faults;
}

ProofNote proofNote(const std::vector<std::string>& comments) {
    ProofNote note;
    for (const std::string& comment : comments) {
        if (comment.find(kOptimalNote) != std::string::npos) {
            note.found = note.optimal = true;
        } else if (auto at = comment.find(kBestKnownNote); at != std::string::npos) {
            int value = 0;
            bool digits = false;
            for (std::size_t i = at + kBestKnownNote.size(); i < comment.size() && comment[i] >= '0' && comment[i] <= '9';
                 ++i) {
                value = value * 10 + (comment[i] - '0');
                digits = value < 1'000'000;
            }
            if (digits) {
                note.found = true;
                note.lowerBound = value;
            }
        }
    }
    return note;
}

std::string proofText(bool optimal, int lowerBound) {
    return optimal ? kOptimalNote : kBestKnownNote + std::to_string(lowerBound);
}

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
        if (!checkConditions(level) && replaySolution(level, entry.solution).empty())
            summary.boxChanges = measureSolution(level, entry.solution).boxChanges;
        const ProofNote note = proofNote(entry.comments);
        summary.optimal = note.optimal;
        summary.lowerBound = note.optimal ? summary.moves : note.lowerBound;
        report.levels.push_back(summary);
    }
    // The shape is checked once every level is sound.
    if (options.catalogueRules && report.faults.empty()) report.faults = shapeFaults(parsed.entries, report.levels);
    std::stable_sort(report.faults.begin(), report.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
    report.entries = std::move(parsed.entries);
    return report;
}

std::string summaryTable(const std::vector<LevelSummary>& levels) {
    std::string table = "level  boxes  on target  moves  pushes  box changes  proof\n";
    char line[160];
    for (const LevelSummary& level : levels) {
        const std::string proof = level.optimal ? "optimal" : "lower bound " + std::to_string(level.lowerBound);
        std::snprintf(line, sizeof line, "%5d  %5d  %9d  %5d  %6d  %11d  %s%s\n", level.number, level.boxes,
                      level.boxesOnTargets, level.moves, level.pushes, level.boxChanges, proof.c_str(),
                      level.playerOnTarget ? "  player on target" : "");
        table += line;
    }
    return table;
}

}  // namespace leveltool
