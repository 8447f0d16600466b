#pragma once
// What the level benchmarks share: the checked catalogue they run over and benchmarks that
// run once.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/levels/Catalogue.h"

namespace levelbench {

// The catalogue named by the one argument left after the benchmark flags, else the project's
// levels.txt, checked as the level tool checks it. Prints what is wrong and returns false when
// it cannot be read or does not pass.
bool loadCatalogue(int argc, char** argv, std::vector<leveltool::CatalogueEntry>& entries);

// Registers `run` as a benchmark of one iteration (its own loop holds all the work), its time
// reported in `unit`.
void registerOnce(const std::string& name, std::function<void(benchmark::State&)> run, benchmark::TimeUnit unit);

// Runs the benchmarks the flags select; what main returns.
int runBenchmarks();

}  // namespace levelbench
