// Cost of one save of the game: LocalData::SaveLocalData writing its 114 keys and flushing
// them durably in one transaction. The file lives under /var/tmp (disk-backed; /tmp may be a
// RAM disk where syncs are free). Every round changes the balance and a best step count, as
// a finished level does.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "bench/support/DiskFolder.h"
#include "platform/store/KeyValueStore.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"

namespace {

void BM_SaveLocalData(benchmark::State& state) {
    bench_support::DiskFolder folder("crateline-save-bench");
    platform::KeyValueStore store(folder.file());
    SaveStore::Use(&store, nullptr);
    LocalData::ResetInstance();
    LocalData& data = LocalData::GetInstance();
    data.LoadLocalData();
    data.visitorAcc = "AbC123xy.@crateline.test";
    data.visitorPass = "Qw3rTy12";
    int round = 0;
    for (auto _ : state) {
        ++round;
        data.Gold = round;
        data.levelStep[round % 100] = round;
        data.SaveLocalData();
    }
    if (!store.flush()) state.SkipWithError("the store could not be written");
    SaveStore::Use(nullptr, nullptr);
}
BENCHMARK(BM_SaveLocalData)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The start-up load with the daily logic, for comparison (it flushes the start time once).
void BM_LoadLocalData(benchmark::State& state) {
    bench_support::DiskFolder folder("crateline-save-bench");
    platform::KeyValueStore store(folder.file());
    SaveStore::Use(&store, nullptr);
    LocalData::ResetInstance();
    LocalData::GetInstance().SaveLocalData();
    for (auto _ : state) {
        LocalData::ResetInstance();
        LocalData::GetInstance().LoadLocalData();
    }
    SaveStore::Use(nullptr, nullptr);
}
BENCHMARK(BM_LoadLocalData)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
