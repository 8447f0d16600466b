// The commands that make levels: pool, assemble and generate.

#include <algorithm>
#include <iostream>

#include "tools/levels/CandidatePool.h"
#include "tools/levels/Catalogue.h"
#include "tools/levels/CatalogueAssembler.h"
#include "tools/levels/CommandSupport.h"
#include "tools/levels/Generator.h"

namespace leveltool::cli {

namespace {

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

}  // namespace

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
        std::cerr << usage();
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
        if (out.empty() || (first > 1 && keep.empty())) std::cerr << usage();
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
        if (out.empty()) std::cerr << usage();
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

}  // namespace leveltool::cli
