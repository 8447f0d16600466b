// Solves every level of the catalogue move-optimally, one benchmark per level, on one thread.
// Counters per level: boxes, moves, pushes, optimal (1 when proven), states stored and the
// solver's peak memory in MB. "Catalogue/all" solves the 100 levels in one go; its time is the
// whole catalogue's (target: under 60 s, every level proven).
//
//   crateline_levels_bench [--benchmark_filter=Level/7]   (levels.txt path as the only non-flag argument)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "puzzle/core/Solver.h"
#include "tools/levels/Validator.h"

namespace {

using namespace leveltool;

void solveOne(benchmark::State& state, const CatalogueEntry& entry) {
    SolveResult result;
    for (auto _ : state) {
        result = solveLevel(entry.level);
        benchmark::DoNotOptimize(result.moves.data());
    }
    state.counters["boxes"] = static_cast<double>(entry.level.boxes.size());
    state.counters["moves"] = result.moveCount();
    state.counters["pushes"] = result.pushes;
    state.counters["optimal"] = result.status == SolveStatus::Optimal ? 1 : 0;
    state.counters["matches_file"] = result.moveCount() == static_cast<int>(entry.solution.size()) ? 1 : 0;
    state.counters["states"] = static_cast<double>(result.statesStored);
    state.counters["memory_MB"] = result.memoryBytes / 1048576.0;
}

void solveAll(benchmark::State& state, const std::vector<CatalogueEntry>& entries) {
    int optimal = 0;
    double states = 0;
    for (auto _ : state) {
        optimal = 0;
        states = 0;
        for (const CatalogueEntry& entry : entries) {
            const SolveResult result = solveLevel(entry.level);
            optimal += result.status == SolveStatus::Optimal ? 1 : 0;
            states += static_cast<double>(result.statesStored);
        }
    }
    state.counters["levels"] = static_cast<double>(entries.size());
    state.counters["optimal"] = optimal;
    state.counters["states"] = states;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string path = CRATELINE_LEVELS_TXT;
    if (argc > 1) path = argv[1];
    std::string text, error;
    if (!readTextFile(path, text, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const ValidationReport report = validateCatalogue(text);
    if (!report.ok()) {
        for (const Fault& fault : report.faults) std::fprintf(stderr, "%s\n", formatFault(path, fault).c_str());
        return 1;
    }
    static std::vector<CatalogueEntry> entries;
    entries = report.entries;
    for (const CatalogueEntry& entry : entries)
        benchmark::RegisterBenchmark(("Level/" + std::to_string(entry.number)).c_str(),
                                     [&entry](benchmark::State& state) { solveOne(state, entry); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Catalogue/all", [](benchmark::State& state) { solveAll(state, entries); })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
