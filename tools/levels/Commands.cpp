#include "tools/levels/Commands.h"

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "tools/levels/CandidatePool.h"
#include "tools/levels/Catalogue.h"
#include "tools/levels/CatalogueAssembler.h"
#include "tools/levels/Generator.h"
#include "tools/levels/GridTableWriter.h"
#include "puzzle/core/Solver.h"
#include "tools/levels/Validator.h"

namespace leveltool {

namespace {

const char* kUsage =
    "usage: crateline_levels COMMAND ...\n"
    "  validate FILE [--quiet]          check the catalogue and print boxes, moves and pushes per level\n"
    "  compile FILE OUT.cpp             validate, then write the grids as C++ tables\n"
    "  solve FILE [--level N] [--max-states N] [--any-count 1]\n"
    "                                   solve levels move-optimally on one core; checks the committed\n"
    "                                   solutions against the proven optimum\n"
    "  solve-grid FILE                  solve one 16-line grid (no header or solution)\n"
    "  pool --seed S --tasks N [--first-task F] [--threads T] --out FILE\n"
    "                                   generate candidate levels into a pool file\n"
    "  assemble --seed S --tasks N --out FILE POOL...\n"
    "                                   build the catalogue from the fixed levels and pool files\n"
    "  generate --seed S --tasks N [--threads T] --out FILE\n"
    "                                   pool and assemble in one run (same seed, same levels)\n";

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
// With wholeCatalogue false, any number of levels is accepted (pool files, fixtures).
std::optional<ValidationReport> loadValid(const std::string& path, bool wholeCatalogue = true) {
    std::string text, error;
    if (!readTextFile(path, text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return std::nullopt;
    }
    ValidationOptions options;
    if (!wholeCatalogue) options.expectedLevels = parseCatalogue(text).lastLevelNumber;
    ValidationReport report = validateCatalogue(text, options);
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
    std::printf("%5d  %5zu  %5d  %6d  %-10s  %9llu  %9llu  %9.1f  %7.3f  %s\n", number, level.boxes.size(),
                result.moveCount(), result.pushes, statusName(result.status),
                static_cast<unsigned long long>(result.statesExpanded),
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
            std::cerr << "crateline_levels: unknown option " << args[i] << '\n' << kUsage;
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
        const SolveResult result = solveLevel(entry.level, options);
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

// Options of the form --name value; numbers only.
bool readOptions(const std::vector<std::string>& args, std::vector<std::pair<std::string, long long*>> numbers,
                 std::vector<std::pair<std::string, std::string*>> texts) {
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            std::cerr << "crateline_levels: " << args[i] << " needs a value\n";
            return false;
        }
        bool known = false;
        for (auto& [name, value] : numbers)
            if (args[i] == name) {
                known = true;
                if (!parseNumber(args[i + 1], *value)) {
                    std::cerr << "crateline_levels: '" << args[i + 1] << "' is not a number\n";
                    return false;
                }
            }
        for (auto& [name, value] : texts)
            if (args[i] == name) {
                known = true;
                *value = args[i + 1];
            }
        if (!known) {
            std::cerr << "crateline_levels: unknown option " << args[i] << "\n" << kUsage;
            return false;
        }
    }
    return true;
}

// Assembles, writes and validates the catalogue.
int writeAssembled(const std::vector<Candidate>& pool, std::uint64_t seed, long long tasks, const std::string& out) {
    const AssembledCatalogue assembled = assembleCatalogue(pool, seed);
    for (const std::string& warning : assembled.warnings) std::cerr << "assemble: " << warning << '\n';
    if (!assembled.ok) {
        std::cerr << "crateline_levels: " << assembled.error << '\n';
        return 1;
    }
    const std::vector<std::string> header = {
        " Crateline level catalogue. Cells: ' ' air, '-' floor, '#' wall, '.' target, '$' box, '*' box on target,",
        " '@' player, '+' player on target. Moves: u d l r walk, U D L R push. Every solution has the fewest moves.",
        " Levels other than 1, 2 and 4 were made by: crateline_levels generate --seed " + std::to_string(seed) +
            " --tasks " + std::to_string(tasks),
        " (the same as pool --seed " + std::to_string(seed) + " over tasks 0 to " + std::to_string(tasks - 1) +
            " in chunks, then assemble).",
    };
    const std::string text = writeCatalogue(assembled.entries, header);
    const ValidationReport report = validateCatalogue(text);
    for (const Fault& fault : report.faults) std::cerr << formatFault(out, fault) << '\n';
    if (!report.ok()) return 1;
    std::string error;
    if (!writeTextFile(out, text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    std::cout << summaryTable(report.levels) << out << ": " << report.levels.size() << " levels written\n";
    return 0;
}

int assembleCommand(const std::vector<std::string>& args) {
    long long seed = 1, tasks = 0;
    std::string out;
    std::vector<std::string> options, pools;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0 && i + 1 < args.size()) {
            options.push_back(args[i]);
            options.push_back(args[++i]);
        } else {
            pools.push_back(args[i]);
        }
    }
    if (!readOptions(options, {{"--seed", &seed}, {"--tasks", &tasks}}, {{"--out", &out}}) || out.empty() ||
        pools.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<Candidate> pool;
    for (const std::string& path : pools) {
        std::string text, error;
        if (!readTextFile(path, text, error) || !readPool(text, pool, error)) {
            std::cerr << "crateline_levels: " << path << ": " << error << '\n';
            return 1;
        }
    }
    std::cerr << "assemble: " << pool.size() << " candidates\n";
    return writeAssembled(pool, static_cast<std::uint64_t>(seed), tasks, out);
}

int generateCommand(const std::vector<std::string>& args) {
    long long seed = 1, tasks = 100, threads = 1;
    std::string out;
    if (!readOptions(args, {{"--seed", &seed}, {"--tasks", &tasks}, {"--threads", &threads}}, {{"--out", &out}}) ||
        out.empty()) {
        if (out.empty()) std::cerr << kUsage;
        return 2;
    }
    GeneratorOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    options.tasks = static_cast<int>(tasks);
    options.threads = static_cast<int>(threads);
    const auto pool = generatePool(options);
    return writeAssembled(pool, options.seed, tasks, out);
}

int poolCommand(const std::vector<std::string>& args) {
    long long seed = 1, tasks = 100, first = 0, threads = 1, solverStates = 2'000'000;
    std::string out;
    if (!readOptions(args,
                     {{"--seed", &seed}, {"--tasks", &tasks}, {"--first-task", &first}, {"--threads", &threads},
                      {"--solver-states", &solverStates}},
                     {{"--out", &out}}) ||
        out.empty()) {
        if (out.empty()) std::cerr << kUsage;
        return 2;
    }
    GeneratorOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    options.tasks = static_cast<int>(tasks);
    options.firstTask = static_cast<int>(first);
    options.threads = static_cast<int>(threads);
    options.solverStates = static_cast<std::uint64_t>(solverStates);
    const auto pool = generatePool(options, [](int done, int total) {
        if (done % 50 == 0 || done == total) std::cerr << "pool: " << done << " of " << total << " tasks\n";
    });
    std::string error;
    if (!writeTextFile(out, writePool(pool, options.seed), error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    std::cout << out << ": " << pool.size() << " candidates from " << tasks << " tasks\n";
    return 0;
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
    if (args[0] == "pool") return poolCommand(rest);
    if (args[0] == "assemble") return assembleCommand(rest);
    if (args[0] == "generate") return generateCommand(rest);
    std::cerr << "crateline_levels: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}

}  // namespace leveltool
