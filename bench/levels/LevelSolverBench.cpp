// Solves every level of the catalogue move-optimally, one benchmark per level, on one thread,
// each within 30 s (levels of many boxes are not proven: their bound is what counts).
// Counters per level: boxes, moves, pushes, optimal (1 when proven), states stored and the
// solver's peak memory in MB. "Catalogue/all" solves the 100 levels in one go; its time is the
// whole catalogue's (target: every level of up to 8 boxes proven).
//
//   crateline_levels_bench [--benchmark_filter=Level/7]   (levels.txt path as the only non-flag argument)

#include <string>
#include <vector>

#include "bench/levels/CatalogueBench.h"
#include "puzzle/core/Solver.h"
#include "tools/levels/Validator.h"

namespace {

using namespace leveltool;

SolverOptions limited() {
    SolverOptions options;
    options.maxSeconds = 30;
    return options;
}

void solveOne(benchmark::State& state, const CatalogueEntry& entry) {
    SolveResult result;
    for (auto _ : state) {
        result = solveLevel(entry.level, limited());
        benchmark::DoNotOptimize(result.moves.data());
    }
    state.counters["boxes"] = static_cast<double>(entry.level.boxes.size());
    state.counters["moves"] = result.moveCount();
    state.counters["pushes"] = result.pushes;
    state.counters["optimal"] = result.status == SolveStatus::Optimal ? 1 : 0;
    state.counters["lower_bound"] = result.lowerBound;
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
            const SolveResult result = solveLevel(entry.level, limited());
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
    std::vector<CatalogueEntry> entries;
    if (!levelbench::loadCatalogue(argc, argv, entries)) return 1;
    for (const CatalogueEntry& entry : entries)
        levelbench::registerOnce("Level/" + std::to_string(entry.number),
                                 [&entry](benchmark::State& state) { solveOne(state, entry); }, benchmark::kMillisecond);
    levelbench::registerOnce("Catalogue/all", [&entries](benchmark::State& state) { solveAll(state, entries); },
                             benchmark::kSecond);
    return levelbench::runBenchmarks();
}
