/*
 * Loads and validates the level catalogue, then registers and runs benchmarks over it. Loading
 * comes after the benchmark library has taken its flags, and registering has to come before the
 * run.
 */
#include "bench/levels/CatalogueBench.h"

#include <cstdio>

#include "tools/levels/Validator.h"

namespace levelbench {

bool loadCatalogue(int argc, char** argv, std::vector<leveltool::CatalogueEntry>& entries) {
    const std::string path = argc > 1 ? argv[1] : CRATELINE_LEVELS_TXT;
    std::string text, error;
    if (!leveltool::readTextFile(path, text, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    leveltool::ValidationReport report = leveltool::validateCatalogue(text);
    if (!report.ok()) {
        for (const leveltool::Fault& fault : report.faults)
            std::fprintf(stderr, "%s\n", leveltool::formatFault(path, fault).c_str());
        return false;
    }
    // Reached only when validation found no faults, so after a failure the caller's vector is
    // unchanged.
    entries = std::move(report.entries);
    return true;
}

void registerOnce(const std::string& name, std::function<void(benchmark::State&)> run, benchmark::TimeUnit unit) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))->Iterations(1)->Unit(unit);
}

int runBenchmarks() {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace levelbench
