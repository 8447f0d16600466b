// Cost of one save: a flush of the 114 keys the save data writes (108 integers, 6 texts
// counted as the game does: 100 best steps, 3 + 3 states, 5 counters, 3 texts), durable on
// disk. The file lives under /var/tmp (disk-backed; /tmp may be a RAM disk where syncs are
// free). For comparison the same transaction straight through SQLite with synchronous=NORMAL
// and FULL.

#include "bench/support/DiskFolder.h"
#include "platform/store/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

void writeSave(platform::KeyValueStore& store, int round) {
    for (int i = 0; i < 100; ++i) store.setInt("levelStep" + std::to_string(i), round + i);
    for (int i = 0; i < 3; ++i) store.setInt("playerState" + std::to_string(i), round % 3);
    for (int i = 0; i < 3; ++i) store.setInt("goldState" + std::to_string(i), round % 2);
    for (const char* key : {"gold", "goldVisitor", "levelCurMax", "playTimePerDay", "loginTimes"})
        store.setInt(key, round);
    store.setString("visitorAcc", "a1b2c3d4.@crateline.test");
    store.setString("visitorPass", "x" + std::to_string(round));
    store.setString("loginDatePerDay", "2024:05:" + std::to_string(10 + round % 20));
}

void BM_StoreFlush114Keys(benchmark::State& state) {
    bench_support::DiskFolder folder("crateline-bench");
    platform::KeyValueStore store(folder.file());
    int round = 0;
    for (auto _ : state) {
        writeSave(store, ++round);
        if (!store.flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_StoreFlush114Keys)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same 114-key upsert transaction on a bare connection with the given synchronous mode.
void BM_SqliteTransaction114Keys(benchmark::State& state) {
    bench_support::DiskFolder folder("crateline-bench");
    sqlite3* db = nullptr;
    sqlite3_open(folder.file().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, state.range(0) ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                       "excluded.value",
                       -1, &upsert, nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < 114; ++i) {
            std::string key = "key" + std::to_string(i);
            sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert, 2, round + i);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteTransaction114Keys)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
