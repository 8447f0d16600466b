#include "tools/levels/BoundRefresh.h"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>

#include "puzzle/core/Solver.h"
#include "tools/levels/CatalogueAssembler.h"
#include "tools/levels/SolutionMetrics.h"
#include "tools/levels/Validator.h"

namespace leveltool {

std::vector<RefreshedBound> refreshBounds(const std::vector<CatalogueEntry>& entries, const BoundRefreshOptions& options) {
    std::vector<const CatalogueEntry*> work;
    for (const CatalogueEntry& entry : entries) {
        const ProofNote note = proofNote(entry.comments);
        if (note.found && !note.optimal && entry.number >= options.firstLevel && entry.number <= options.lastLevel)
            work.push_back(&entry);
    }
    std::vector<RefreshedBound> bounds(work.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < work.size();) {
            const CatalogueEntry& entry = *work[i];
            SolverOptions solver;
            solver.maxStates = options.maxStates;
            solver.maxSeconds = options.seconds;
            solver.findAnyOnGiveUp = false;
            solver.improve = false;
            const SolveResult result = solveFrom(entry.level, entry.solution, solver);
            RefreshedBound& bound = bounds[i];
            bound.number = entry.number;
            bound.boxes = static_cast<int>(entry.level.boxes.size());
            bound.moves = static_cast<int>(entry.solution.size());
            bound.before = proofNote(entry.comments).lowerBound;
            bound.seconds = result.seconds;
            // A shorter solution than the stored one proves its own length as the bound; the
            // stored solution is kept unless withOptimalSolutions puts the shorter one in its place.
            const int proven = result.status == SolveStatus::Optimal ? result.moveCount() : result.lowerBound;
            bound.optimal = result.status == SolveStatus::Optimal && proven == bound.moves;
            if (result.status == SolveStatus::Optimal && proven < bound.moves) {
                bound.shorter = result.moves;
                bound.shorterStates = result.statesStored;
            }
            bound.after = std::max(bound.before, std::min(proven, bound.moves));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < std::max(1, options.threads); ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();
    return bounds;
}

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const CatalogueEntry* entryOf(const std::vector<CatalogueEntry>& entries, int number) {
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const CatalogueEntry& e) { return e.number == number; });
    return entry == entries.end() ? nullptr : &*entry;
}

// The file's header ends before the first level's own comment line.
std::string joined(std::vector<std::string> lines, const std::vector<CatalogueEntry>& entries,
                   const std::string& note) {
    if (!entries.empty() && !note.empty()) {
        const int first = entries.front().headerLine - 2;
        if (first >= 0) lines.insert(lines.begin() + first, ";" + note);
    }
    std::string result;
    for (const std::string& line : lines) result += line + "\n";
    return result;
}

}  // namespace

std::string withBounds(const std::string& text, const std::vector<CatalogueEntry>& entries,
                       const std::vector<RefreshedBound>& bounds, const std::string& note) {
    std::vector<std::string> lines = linesOf(text);
    for (const RefreshedBound& bound : bounds) {
        if (!bound.optimal && bound.after <= bound.before) continue;
        const CatalogueEntry* entry = entryOf(entries, bound.number);
        if (!entry) continue;
        const std::string old = proofText(false, bound.before);
        // The proof note is on the last comment line before the level's header.
        for (int i = entry->headerLine - 2; i >= 0 && lines[i].rfind(';', 0) == 0; --i) {
            const std::size_t at = lines[i].rfind(old);
            if (at == std::string::npos || at + old.size() != lines[i].size()) continue;
            lines[i].replace(at, old.size(), proofText(bound.optimal, bound.after));
            break;
        }
    }
    return joined(std::move(lines), entries, note);
}

std::string withOptimalSolutions(const std::string& text, const std::vector<CatalogueEntry>& entries,
                                 const std::vector<RefreshedBound>& bounds, const std::string& note) {
    std::vector<std::string> lines = linesOf(text);
    for (const RefreshedBound& bound : bounds) {
        const CatalogueEntry* entry = bound.shorter.empty() ? nullptr : entryOf(entries, bound.number);
        if (!entry || entry->solutionLine < 1 || entry->solutionLine > static_cast<int>(lines.size())) continue;
        lines[entry->solutionLine - 1] = "Solution: " + bound.shorter;
        const int moves = static_cast<int>(bound.shorter.size());
        const std::string old = proofText(false, bound.before);
        for (int i = entry->headerLine - 2; i >= 0 && lines[i].rfind(';', 0) == 0; --i) {
            std::string& line = lines[i];
            const std::size_t at = line.rfind(old);
            if (at == std::string::npos || at + old.size() != line.size()) continue;
            // "; origin | figures | proof": the figures are those of the new solution.
            const std::size_t figures = line.find(" | ");
            if (figures != std::string::npos && line.compare(figures, 9, " | boxes ") == 0)
                line = ";" + metricsComment(measureSolution(entry->level, bound.shorter), bound.shorterStates,
                                            line.substr(2, figures - 2), true, moves);
            else
                line.replace(at, old.size(), proofText(true, moves));
            break;
        }
    }
    return joined(std::move(lines), entries, note);
}

}  // namespace leveltool
