#include "tools/levels/Commands.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>

#include "tools/levels/BoundRefresh.h"
#include "tools/levels/CandidatePool.h"
#include "tools/levels/Catalogue.h"
#include "tools/levels/CatalogueAssembler.h"
#include "tools/levels/Generator.h"
#include "tools/levels/GridTableWriter.h"
#include "tools/levels/MetricsReport.h"
#include "tools/levels/SokFile.h"
#include "tools/levels/SolutionMetrics.h"
#include "puzzle/core/GridFingerprint.h"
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
    "  solve-grid FILE [--seconds S] [--memory-mb M] [--max-states N] [--format grid|sok]\n"
    "                                   solve one 16-line grid (no header or solution), or a level in\n"
    "                                   the common text notation; limits default to 60 s and 2048 MB\n"
    "  metrics FILE [--seconds S] [--box-by-box N] [LEVEL.sok...]\n"
    "                                   per level the moves, pushes, box changes, detours, free floor and\n"
    "                                   whether planning box by box wins; then the same per box and band of\n"
    "                                   box counts beside the given levels (solved from LEVEL.sol beside\n"
    "                                   each, else by the solver in S seconds, default 10; 0 skips them);\n"
    "                                   N positions for the box-by-box search, default 20000\n"
    "  bounds FILE [--max-states N] [--seconds S] [--threads T] [--first-level F] [--last-level L]\n"
    "       [--out FILE]                search the best-known levels again from their solutions and print\n"
    "                                   the lower bounds proven; with --out, write the catalogue with the\n"
    "                                   bounds that rose (grids and solutions unchanged)\n"
    "  fingerprints FILE                print the grid fingerprint of every level (as saves and the server keep it)\n"
    "  pool --seed S --tries N [--first-level F] [--last-level L] [--threads T]\n"
    "       [--improve-states S] [--solver-states N] [--box-by-box N] --out FILE\n"
    "                                   generate N candidates for each level F to L into a pool file\n"
    "  assemble --seed S [--tries N --improve-states S --solver-states N] [--first-level F --keep CATALOGUE]\n"
    "       --out FILE POOL...          build the catalogue from the fixed levels and pool files (with F,\n"
    "                                   levels before F taken from CATALOGUE)\n"
    "  generate --seed S --tries N [--threads T] [--improve-states S] [--solver-states N]\n"
    "       [--first-level F --keep CATALOGUE] --out FILE\n"
    "                                   pool and assemble in one run (same seed, same levels); with F,\n"
    "                                   levels before F are taken from CATALOGUE as they are\n";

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
    if (!wholeCatalogue) {
        options.expectedLevels = parseCatalogue(text).lastLevelNumber;
        options.catalogueRules = false;
    }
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

int boundsCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << kUsage;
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
    int raised = 0;
    for (const RefreshedBound& b : bounds) {
        std::printf("%5d  %5d  %5d  %12d  %11d%s  %7.1f\n", b.number, b.boxes, b.moves, b.before, b.after,
                    b.optimal ? " (optimal)" : "", b.seconds);
        raised += b.optimal || b.after > b.before ? 1 : 0;
    }
    std::printf("%d of %zu bounds raised\n", raised, bounds.size());
    if (out.empty()) return 0;
    std::string text, error;
    if (!readTextFile(args[0], text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    // The header names the command, its budget and its levels (the threads change nothing).
    std::string note = " Lower bounds of best-known levels then raised by: crateline_levels bounds FILE";
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        if (rest[i] != "--out" && rest[i] != "--threads") note += " " + rest[i] + " " + rest[i + 1];
    const std::string written = withBounds(text, report->entries, bounds, raised ? note : "");
    ValidationReport check = validateCatalogue(written);
    if (!check.ok()) {
        std::cerr << "crateline_levels: the rewritten catalogue is not valid: " << formatFault(out, check.faults.front())
                  << '\n';
        return 1;
    }
    if (!writeTextFile(out, written, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    return 0;
}

// The grid fingerprint of every level of a catalogue file, a line each: the level's number and
// the text the save and the server keep beside its bests.
int fingerprintsCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << kUsage;
        return 2;
    }
    std::string text, error;
    if (!readTextFile(args[0], text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    const ParsedCatalogue parsed = parseCatalogue(text);
    for (const Fault& fault : parsed.faults) std::cerr << formatFault(args[0], fault) << '\n';
    if (!parsed.faults.empty()) return 1;
    for (std::size_t i = 0; i < parsed.entries.size(); ++i)
        std::printf("%zu %s\n", i + 1, gridFingerprint(tileGrid(parsed.entries[i].level)).c_str());
    return 0;
}

// The figures of every catalogue level, then per band of box counts beside those of public
// levels in the common notation: each with the solution in the .sol file beside it where that
// wins, else the solver's within the given seconds (0: such levels are left out).
int metricsCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    auto report = loadValid(args[0], false);  // pool files too
    if (!report) return 1;
    long long seconds = 10, budget = 20000;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if ((args[i] == "--seconds" || args[i] == "--box-by-box") && i + 1 < args.size()) {
            long long& value = args[i] == "--seconds" ? seconds : budget;
            if (!parseNumber(args[++i], value)) {
                std::cerr << "crateline_levels: '" << args[i] << "' is not a number\n";
                return 2;
            }
        } else {
            files.push_back(args[i]);
        }
    }
    const auto positions = static_cast<std::uint32_t>(std::min<long long>(budget, 1 << 30));
    std::vector<LevelFigures> catalogue, others;
    for (const CatalogueEntry& entry : report->entries)
        catalogue.push_back(
            measureLevel("Level " + std::to_string(entry.number), entry.level, entry.solution, positions));
    std::cout << levelFiguresTable(catalogue) << '\n';
    std::vector<int> unsolved(boxBands().size(), 0);
    int fitting = 0, fromFile = 0;
    for (const std::string& file : files) {
        std::string text, error;
        if (!readTextFile(file, text, error)) {
            std::cerr << "crateline_levels: " << error << '\n';
            return 1;
        }
        auto level = readSokLevel(text, error);
        if (!level) continue;  // does not fit the grid
        ++fitting;
        std::string name = file.substr(file.find_last_of('/') + 1);
        std::optional<std::string> moves;
        const std::string solutionFile = file.substr(0, file.find_last_of('.')) + ".sol";
        std::string solutionText;
        if (solutionFile != file && readTextFile(solutionFile, solutionText, error)) {
            moves = readSokSolution(*level, solutionText, error);
            if (!moves) std::cerr << solutionFile << ": " << error << "; solving instead\n";
        }
        if (moves) {
            ++fromFile;
        } else if (seconds > 0) {
            SolverOptions options;
            options.maxSeconds = static_cast<double>(seconds);
            options.maxMemoryBytes = std::size_t(1) << 30;
            const SolveResult result = solveLevel(*level, options);
            if (result.solved()) moves = result.moves;
        }
        if (moves) {
            others.push_back(measureLevel(name, *level, *moves, positions));
            continue;
        }
        const int boxes = static_cast<int>(level->boxes.size());
        for (std::size_t b = 0; b < boxBands().size(); ++b)
            if (boxes >= boxBands()[b].fewest && boxes <= boxBands()[b].most) ++unsolved[b];
    }
    if (!files.empty())
        std::cout << fitting << " of " << files.size() << " other levels fit the grid; " << fromFile
                  << " with the solution of their .sol file, " << others.size() - fromFile << " solved here\n\n";
    if (!others.empty()) std::cout << levelFiguresTable(others) << '\n';
    std::cout << bandTable(catalogue, others, unsolved);
    return 0;
}

int solveGridCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << kUsage;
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

// Assembles, writes and validates the catalogue; `kept` levels are taken as they are.
int writeAssembled(const std::vector<Candidate>& pool, std::uint64_t seed, const std::vector<std::string>& how,
                   const std::string& out, const std::vector<CatalogueEntry>& kept = {}) {
    const AssembledCatalogue assembled = assembleCatalogue(pool, seed, kept);
    for (const std::string& warning : assembled.warnings) std::cerr << "assemble: " << warning << '\n';
    if (!assembled.ok) {
        std::cerr << "crateline_levels: " << assembled.error << '\n';
        return 1;
    }
    std::vector<std::string> header = {
        " Crateline level catalogue. Cells: ' ' air, '-' floor, '#' wall, '.' target, '$' box, '*' box on target,",
        " '@' player, '+' player on target. Moves: u d l r walk, U D L R push.",
        " Each level's comment ends with 'moves optimal' when its solution is proven to have the fewest moves,",
        " else 'best known, lower bound N': no solution has fewer than N moves.",
    };
    header.insert(header.end(), how.begin(), how.end());
    const std::string text = writeCatalogue(assembled.entries, header);
    const ValidationReport report = validateCatalogue(text);
    for (const Fault& fault : report.faults) std::cerr << formatFault(out, fault) << '\n';
    std::string error;
    if (!writeTextFile(report.ok() ? out : out + ".faulty", text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    if (!report.ok()) return 1;
    std::cout << summaryTable(report.levels) << out << ": " << report.levels.size() << " levels written\n";
    return 0;
}

GeneratorOptions generatorOptions(long long seed, long long threads, long long improveStates, long long solverStates) {
    GeneratorOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    options.threads = static_cast<int>(threads);
    options.improveStates = static_cast<std::uint64_t>(improveStates);
    options.solverStates = static_cast<std::uint64_t>(solverStates);
    return options;
}

std::string generationCommand(long long seed, long long tries, long long improveStates, long long solverStates) {
    return "generate --seed " + std::to_string(seed) + " --tries " + std::to_string(tries) + " --improve-states " +
           std::to_string(improveStates) + " --solver-states " + std::to_string(solverStates);
}

// The header lines that say how the levels were made.
std::vector<std::string> generationNote(const std::string& command) {
    return {" Levels other than 1 to 6 were made by: crateline_levels " + command,
            " (the same as pool with the same seed and tries over parts of the levels, then assemble)."};
}

void printProgress(int done, int total) {
    if (done % 20 == 0 || done == total) std::cerr << "generate: " << done << " of " << total << " tasks\n";
}

// Levels before `first` come from the kept catalogue as they are; `how` gets the kept file's own
// note of how its levels were made, then this run's. False when the kept file is not valid.
bool keptLevels(const std::string& keep, long long first, const std::string& command,
                std::vector<CatalogueEntry>& kept, std::vector<std::string>& how) {
    if (first <= 1) {
        how = generationNote(command);
        return true;
    }
    auto report = loadValid(keep);
    if (!report) return false;
    for (const CatalogueEntry& entry : report->entries)
        if (entry.number < first) kept.push_back(entry);
    const std::string earlier = " Levels other than 1 to 6 were made by";
    for (std::string line : report->entries.front().comments) {
        if (line.rfind(earlier, 0) == 0)
            line = " Levels 7 to " + std::to_string(first - 1) + " were made by" + line.substr(earlier.size());
        if (line.find("were made by") != std::string::npos || line.rfind(" (the same as pool", 0) == 0)
            how.push_back(line);
    }
    how.push_back(" Levels " + std::to_string(first) + " to " + std::to_string(kLevelCount) +
                  " were made by: crateline_levels " + command + " --first-level " + std::to_string(first) +
                  " --keep FILE, FILE holding the levels before them.");
    return true;
}

int assembleCommand(const std::vector<std::string>& args) {
    long long seed = 1, tries = 0, improveStates = 0, solverStates = 0, first = 1;
    std::string out, keep;
    std::vector<std::string> options, pools;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0 && i + 1 < args.size()) {
            options.push_back(args[i]);
            options.push_back(args[++i]);
        } else {
            pools.push_back(args[i]);
        }
    }
    if (!readOptions(options,
                     {{"--seed", &seed}, {"--tries", &tries}, {"--improve-states", &improveStates},
                      {"--solver-states", &solverStates}, {"--first-level", &first}},
                     {{"--out", &out}, {"--keep", &keep}}) ||
        out.empty() || pools.empty() || (first > 1 && keep.empty())) {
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
    std::vector<CatalogueEntry> kept;
    std::vector<std::string> how;
    if (!keptLevels(keep, first, generationCommand(seed, tries, improveStates, solverStates), kept, how)) return 1;
    return writeAssembled(pool, static_cast<std::uint64_t>(seed), how, out, kept);
}

int generateCommand(const std::vector<std::string>& args) {
    long long seed = 1, tries = 3, threads = 1, improveStates = 3'000'000, solverStates = 2'000'000, first = 1;
    std::string out, keep;
    if (!readOptions(args,
                     {{"--seed", &seed}, {"--tries", &tries}, {"--threads", &threads},
                      {"--improve-states", &improveStates}, {"--solver-states", &solverStates}, {"--first-level", &first}},
                     {{"--out", &out}, {"--keep", &keep}}) ||
        out.empty() || (first > 1 && keep.empty())) {
        if (out.empty() || (first > 1 && keep.empty())) std::cerr << kUsage;
        return 2;
    }
    // Levels before the first one generated come from the kept catalogue, with their notes.
    std::vector<CatalogueEntry> kept;
    std::vector<std::string> how;
    if (!keptLevels(keep, first, generationCommand(seed, tries, improveStates, solverStates), kept, how)) return 1;
    const GeneratorOptions options = generatorOptions(seed, threads, improveStates, solverStates);
    const auto pool = generateForCatalogue(options, static_cast<int>(tries), static_cast<int>(first), kLevelCount,
                                           printProgress);
    // The candidates are kept beside the catalogue, so that it can be assembled again from them.
    std::string error;
    if (!writeTextFile(out + ".pool", writePool(pool, options.seed), error)) std::cerr << "crateline_levels: " << error << '\n';
    return writeAssembled(pool, options.seed, how, out, kept);
}

int poolCommand(const std::vector<std::string>& args) {
    long long seed = 1, tries = 3, first = 1, last = kLevelCount, threads = 1, improveStates = 3'000'000,
              solverStates = 2'000'000, boxByBox = GeneratorOptions{}.boxByBoxPositions;
    std::string out;
    if (!readOptions(args,
                     {{"--seed", &seed}, {"--tries", &tries}, {"--first-level", &first}, {"--last-level", &last},
                      {"--threads", &threads}, {"--improve-states", &improveStates}, {"--solver-states", &solverStates},
                      {"--box-by-box", &boxByBox}},
                     {{"--out", &out}}) ||
        out.empty()) {
        if (out.empty()) std::cerr << kUsage;
        return 2;
    }
    GeneratorOptions options = generatorOptions(seed, threads, improveStates, solverStates);
    options.boxByBoxPositions = static_cast<std::uint32_t>(std::min<long long>(boxByBox, 1 << 30));
    const auto pool = generateForCatalogue(options, static_cast<int>(tries), static_cast<int>(first),
                                           static_cast<int>(last), printProgress);
    std::string error;
    if (!writeTextFile(out, writePool(pool, options.seed), error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return 1;
    }
    std::cout << out << ": " << pool.size() << " candidates\n";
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
    if (args[0] == "fingerprints") return fingerprintsCommand(rest);
    if (args[0] == "bounds") return boundsCommand(rest);
    if (args[0] == "metrics" || args[0] == "compare") return metricsCommand(rest);
    if (args[0] == "pool") return poolCommand(rest);
    if (args[0] == "assemble") return assembleCommand(rest);
    if (args[0] == "generate") return generateCommand(rest);
    std::cerr << "crateline_levels: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}

}  // namespace leveltool
