#include "tools/levels/Commands.h"

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "tools/levels/Catalogue.h"
#include "tools/levels/GridTableWriter.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Validator.h"

namespace leveltool {

namespace {

const char* kUsage =
    "usage: crateline_levels COMMAND ...\n"
    "  validate FILE [--quiet]          check the catalogue and print boxes, moves and pushes per level\n"
    "  compile FILE OUT.cpp             validate, then write the grids as C++ tables\n"
    "  solve FILE [--level N] [--max-states N]\n"
    "                                   solve levels move-optimally on one core; checks the committed\n"
    "                                   solutions against the proven optimum\n"
    "  solve-grid FILE                  solve one 16-line grid (no header or solution)\n";

bool parseNumber(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Reads and validates a catalogue; prints every fault. Returns nullopt when there was one.
std::optional<ValidationReport> loadValid(const std::string& path) {
    std::string text, error;
    if (!readTextFile(path, text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return std::nullopt;
    }
    ValidationReport report = validateCatalogue(text);
    for (const Fault& fault : report.faults) std::cerr << formatFault(path, fault) << '\n';
    if (!report.ok()) {
        std::cerr << path << ": " << report.faults.size() << " fault(s); the catalogue is not valid\n";
        return std::nullopt;
    }
    return report;
}

int validateCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const bool quiet = args.size() > 1 && args[1] == "--quiet";
    auto report = loadValid(args[0]);
    if (!report) return 1;
    if (!quiet) std::cout << summaryTable(report->levels);
    std::cout << args[0] << ": " << report->levels.size() << " levels, all valid\n";
    return 0;
}

int compileCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    auto report = loadValid(args[0]);
    if (!report) return 1;
    std::string name = args[0];
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::string error;
    if (!writeTextFile(args[1], gridTableSource(report->entries, name), error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    return 0;
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void printResultLine(int number, const Level& level, const SolveResult& result, const char* check) {
    std::printf("%5d  %5zu  %5d  %6d  %-10s  %10llu  %8.1f  %8.3f  %s\n", number, level.boxes.size(),
                result.moveCount(), result.pushes, statusName(result.status),
                static_cast<unsigned long long>(result.statesStored), result.memoryBytes / 1048576.0,
                result.seconds, check);
}

int solveCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    SolverOptions options;
    long long only = 0;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        long long value = 0;
        if (!parseNumber(args[i + 1], value)) {
            std::cerr << "crateline_levels: '" << args[i + 1] << "' is not a number\n";
            return 2;
        }
        if (args[i] == "--level") only = value;
        else if (args[i] == "--max-states") options.maxStates = static_cast<std::uint64_t>(value);
        else {
            std::cerr << "crateline_levels: unknown option " << args[i] << '\n' << kUsage;
            return 2;
        }
    }
    auto report = loadValid(args[0]);
    if (!report) return 1;
    std::printf("level  boxes  moves  pushes  status          states  memory MB  seconds  committed solution\n");
    double total = 0;
    int optimal = 0, solved = 0, mismatches = 0;
    for (const CatalogueEntry& entry : report->entries) {
        if (only && entry.number != only) continue;
        const SolveResult result = solveLevel(entry.level, options);
        total += result.seconds;
        optimal += result.status == SolveStatus::Optimal ? 1 : 0;
        ++solved;
        const int committed = static_cast<int>(entry.solution.size());
        const char* check = "";
        if (result.status == SolveStatus::Optimal) {
            if (committed == result.moveCount()) check = "optimal";
            else {
                check = "NOT OPTIMAL";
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
        std::printf("%d committed solution(s) are longer than the proven optimum\n", mismatches);
        return 1;
    }
    return 0;
}

int solveGridCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    std::string text, error;
    if (!readTextFile(args[0], text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    std::array<std::string, kLines> grid;
    std::size_t start = 0;
    for (int line = 0; line < kLines && start <= text.size(); ++line) {
        const std::size_t end = text.find('\n', start);
        grid[line] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    Level level;
    if (auto fault = parseGrid(grid, level)) {
        std::cerr << args[0] << ": " << fault->message << '\n';
        return 1;
    }
    const SolveResult result = solveLevel(level);
    printResultLine(0, level, result, "");
    std::printf("Solution: %s\n%s\n", result.moves.c_str(), result.message.c_str());
    return result.solved() ? 0 : 1;
}

}  // namespace

int runCommand(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "help" || args[0] == "--help") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "validate") return validateCommand(rest);
    if (args[0] == "compile") return compileCommand(rest);
    if (args[0] == "solve") return solveCommand(rest);
    if (args[0] == "solve-grid") return solveGridCommand(rest);
    std::cerr << "crateline_levels: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}

}  // namespace leveltool
