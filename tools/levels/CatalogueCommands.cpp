// The commands over the catalogue file: validate, compile, fingerprints and metrics.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>

#include "tools/levels/Catalogue.h"
#include "tools/levels/CommandSupport.h"
#include "tools/levels/GridTableWriter.h"
#include "tools/levels/MetricsReport.h"
#include "tools/levels/SokFile.h"
#include "tools/levels/SolutionMetrics.h"
#include "puzzle/core/GridFingerprint.h"
#include "puzzle/core/Solver.h"

namespace leveltool::cli {

int validateCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << usage();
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
        std::cerr << usage();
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

// The grid fingerprint of every level of a catalogue file, a line each: the level's number and
// the text the save and the server keep beside its bests.
int fingerprintsCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << usage();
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
        std::cerr << usage();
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

}  // namespace leveltool::cli
