// The commands that run the solver: solve, bounds, improve and solve-grid.

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>

#include "tools/levels/BoundRefresh.h"
#include "tools/levels/Catalogue.h"
#include "tools/levels/CommandSupport.h"
#include "tools/levels/SokFile.h"
#include "puzzle/core/GridFingerprint.h"
#include "puzzle/core/Solver.h"

namespace leveltool::cli {

namespace {

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void printResultLine(int number, const Level& level, const SolveResult& result, const char* check) {
    std::printf("%5d  %5zu  %5d  %6d  %-10s  %9llu  %9llu  %9.1f  %7.3f  %s\n", number, level.boxes.size(),
                result.moveCount(), result.pushes, statusName(result.status),
                static_cast<unsigned long long>(result.statesExpanded),
                static_cast<unsigned long long>(result.statesStored), result.memoryBytes / 1048576.0,
                result.seconds, check);
}

}  // namespace

int solveCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << usage();
        return 2;
    }
    SolverOptions options;
    long long only = 0;
    bool anyCount = false;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        long long value = 0;
        if (!parseNumber(args[i + 1], value)) {
            std::cerr << "crateline_levels: '" << args[i + 1] << "' is not a number\n";
            return 2;
        }
        if (args[i] == "--level") only = value;
        else if (args[i] == "--max-states") options.maxStates = static_cast<std::uint64_t>(value);
        else if (args[i] == "--any-count") anyCount = value != 0;
        else {
            std::cerr << "crateline_levels: unknown option " << args[i] << '\n' << usage();
            return 2;
        }
    }
    auto report = loadValid(args[0], !anyCount);
    if (!report) return 1;
    std::printf("level  boxes  moves  pushes  status       expanded     stored  memory MB  seconds  committed solution\n");
    double total = 0;
    int optimal = 0, solved = 0, mismatches = 0;
    for (const CatalogueEntry& entry : report->entries) {
        if (only && entry.number != only) continue;
        // The committed solution is the upper bound: the search proves it or finds a shorter one.
        SolverOptions checking = options;
        checking.findAnyOnGiveUp = false;
        checking.improve = false;
        const SolveResult result = solveFrom(entry.level, entry.solution, checking);
        total += result.seconds;
        optimal += result.status == SolveStatus::Optimal ? 1 : 0;
        ++solved;
        const int committed = static_cast<int>(entry.solution.size());
        const char* check = "";
        if (result.status == SolveStatus::Optimal) {
            if (committed == result.moveCount()) {
                check = "optimal";
            } else {
                check = committed > result.moveCount() ? "NOT OPTIMAL" : "SHORTER THAN THE PROVEN OPTIMUM";
                ++mismatches;
            }
        } else if (committed < result.lowerBound) {
            check = "BELOW PROVEN BOUND";
            ++mismatches;
        }
        printResultLine(entry.number, entry.level, result, check);
        std::fflush(stdout);
    }
    std::printf("%d levels, %d proven optimal, %.2f s in all, peak memory %.1f MB\n", solved, optimal, total,
                peakResidentKilobytes() / 1024.0);
    if (mismatches) {
        std::printf("%d committed solution(s) differ from the proven optimum\n", mismatches);
        return 1;
    }
    return 0;
}

namespace {

// bounds and improve: both search the best-known levels again from their solutions; bounds
// writes the lower bounds that rose, improve the shorter proven-optimal solutions found.
int refreshCommand(const std::vector<std::string>& args, bool improve) {
    if (args.empty()) {
        std::cerr << usage();
        return 2;
    }
    long long states = 2'000'000, seconds = 0, threads = 1, first = 1, last = 1'000'000;
    std::string out;
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (!readOptions(rest,
                     {{"--max-states", &states}, {"--seconds", &seconds}, {"--threads", &threads},
                      {"--first-level", &first}, {"--last-level", &last}},
                     {{"--out", &out}}))
        return 2;
    auto report = loadValid(args[0]);
    if (!report) return 1;
    BoundRefreshOptions options;
    options.maxStates = static_cast<std::uint64_t>(states);
    options.seconds = static_cast<double>(seconds);
    options.threads = static_cast<int>(std::clamp(threads, 1LL, 64LL));
    options.firstLevel = static_cast<int>(first);
    options.lastLevel = static_cast<int>(last);
    const std::vector<RefreshedBound> bounds = refreshBounds(report->entries, options);
    std::printf("level  boxes  moves  bound before  bound after  seconds\n");
    int raised = 0, shorter = 0;
    for (const RefreshedBound& b : bounds) {
        const std::string found = b.shorter.empty() ? "" : ", optimal in " + std::to_string(b.shorter.size());
        std::printf("%5d  %5d  %5d  %12d  %11d%s  %7.1f\n", b.number, b.boxes, b.moves, b.before, b.after,
                    b.optimal ? " (optimal)" : found.c_str(), b.seconds);
        raised += b.optimal || b.after > b.before ? 1 : 0;
        shorter += b.shorter.empty() ? 0 : 1;
    }
    if (improve)
        std::printf("%d of %zu solutions have a shorter proven-optimal one\n", shorter, bounds.size());
    else
        std::printf("%d of %zu bounds raised\n", raised, bounds.size());
    if (out.empty()) return 0;
    std::string text, error;
    if (!readTextFile(args[0], text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    // The header names the command, its budget and its levels (the threads change nothing).
    std::string note = improve ? " Best-known solutions then replaced by shorter proven-optimal ones found by: "
                                 "crateline_levels improve FILE"
                               : " Lower bounds of best-known levels then raised by: crateline_levels bounds FILE";
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        if (rest[i] != "--out" && rest[i] != "--threads") note += " " + rest[i] + " " + rest[i + 1];
    const bool changed = improve ? shorter > 0 : raised > 0;
    const std::string written = improve ? withOptimalSolutions(text, report->entries, bounds, changed ? note : "")
                                        : withBounds(text, report->entries, bounds, changed ? note : "");
    ValidationReport check = validateCatalogue(written);
    if (!check.ok()) {
        std::cerr << "crateline_levels: the rewritten catalogue is not valid: " << formatFault(out, check.faults.front())
                  << '\n';
        return 1;
    }
    // Saved bests are kept by grid: a rewrite that changed a grid would orphan them.
    for (std::size_t i = 0; i < check.entries.size(); ++i)
        if (i >= report->entries.size() ||
            gridFingerprint(tileGrid(check.entries[i].level)) != gridFingerprint(tileGrid(report->entries[i].level))) {
            std::cerr << "crateline_levels: the rewrite changed the grid of level " << check.entries[i].number << '\n';
            return 1;
        }
    if (!writeTextFile(out, written, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int boundsCommand(const std::vector<std::string>& args) { return refreshCommand(args, false); }

int improveCommand(const std::vector<std::string>& args) { return refreshCommand(args, true); }

int solveGridCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << usage();
        return 2;
    }
    long long seconds = 60, memoryMb = 2048, maxStates = 12'000'000;
    std::string format = "grid";
    if (!readOptions({args.begin() + 1, args.end()},
                     {{"--seconds", &seconds}, {"--memory-mb", &memoryMb}, {"--max-states", &maxStates}},
                     {{"--format", &format}}))
        return 2;
    if (format != "grid" && format != "sok") {
        std::cerr << "crateline_levels: --format is grid or sok, not '" << format << "'\n";
        return 2;
    }
    std::string text, error;
    if (!readTextFile(args[0], text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    Level level;
    if (format == "sok") {
        auto read = readSokLevel(text, error);
        if (!read) {
            std::cerr << args[0] << ": " << error << '\n';
            return 1;
        }
        level = *read;
    } else {
        std::array<std::string, kLines> grid;
        std::size_t start = 0;
        for (int line = 0; line < kLines && start <= text.size(); ++line) {
            const std::size_t end = text.find('\n', start);
            grid[line] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!grid[line].empty() && grid[line].back() == '\r') grid[line].pop_back();
            if (end == std::string::npos) break;
            start = end + 1;
        }
        if (auto fault = parseGrid(grid, level)) {
            std::cerr << args[0] << ": " << fault->message << '\n';
            return 1;
        }
    }
    SolverOptions options;
    options.maxSeconds = static_cast<double>(seconds);
    options.maxMemoryBytes = static_cast<std::size_t>(memoryMb) * 1048576;
    options.maxStates = static_cast<std::uint64_t>(maxStates);
    options.fallbackStates = options.maxStates;
    const SolveResult result = solveLevel(level, options);
    std::printf("level  boxes  moves  pushes  status       expanded     stored  memory MB  seconds\n");
    printResultLine(0, level, result, "");
    std::printf("Solution: %s\nlower bound %d; %.3f s of processor time; %s\n", result.moves.c_str(), result.lowerBound,
                result.cpuSeconds, result.message.c_str());
    return result.solved() ? 0 : 1;
}

}  // namespace leveltool::cli
