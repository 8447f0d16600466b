// Cost of one save of the game: LocalData::SaveLocalData writing its 114 keys and flushing
// them durably in one transaction. The file lives under /var/tmp (disk-backed; /tmp may be a
// RAM disk where syncs are free). Every round changes the balance and a best step count, as
// a finished level does.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/store/KeyValueStore.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = "/var/tmp/crateline-save-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            pattern = (std::filesystem::temp_directory_path() / "crateline-save-bench").string();
            std::filesystem::create_directories(pattern);
        }
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path file() const { return path_ / "save.db"; }

private:
    std::filesystem::path path_;
};

void BM_SaveLocalData(benchmark::State& state) {
    BenchFolder folder;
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
    BenchFolder folder;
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
