// A child process flushes the 114 keys of a full save over and over; the parent kills it with
// SIGKILL at random moments after its first flush. After every kill the store must open with
// one complete save: all 114 keys written by the same flush, and never older than a flush
// that had finished.

#include "platform/store/KeyValueStore.h"

#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/ChildKill.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

using platform::KeyValueStore;
using store_test::TempFolder;

namespace {

constexpr int kRounds = 100;
const char* const kIntKeys[] = {"gold", "goldVisitor", "levelCurMax", "playTimePerDay"};
const char* const kTextKeys[] = {"visitorAcc", "visitorPass", "loginDatePerDay"};
// "loginTimes" carries the save's generation.

std::string textFor(const char* key, int generation) {
    return std::string(key) + " of save " + std::to_string(generation) + " " +
           std::string(static_cast<std::size_t>(generation % 40) * 25, '#');
}

void writeSave(KeyValueStore& store, int generation) {
    store.setInt("loginTimes", generation);
    for (int i = 0; i < 100; ++i) store.setInt("levelStep" + std::to_string(i), generation * 1000 + i);
    for (int i = 0; i < 3; ++i) store.setInt("playerState" + std::to_string(i), generation + i);
    for (int i = 0; i < 3; ++i) store.setInt("goldState" + std::to_string(i), generation - i);
    for (const char* key : kIntKeys) store.setInt(key, generation);
    for (const char* key : kTextKeys) store.setString(key, textFor(key, generation));
}

// Returns the number of keys that do not belong to the save of `generation`.
int keysNotOf(const KeyValueStore& store, int generation) {
    int wrong = 0;
    auto expectInt = [&](const std::string& key, int value) {
        if (!store.hasKey(key) || store.getInt(key, value + 1) != value) ++wrong;
    };
    for (int i = 0; i < 100; ++i) expectInt("levelStep" + std::to_string(i), generation * 1000 + i);
    for (int i = 0; i < 3; ++i) expectInt("playerState" + std::to_string(i), generation + i);
    for (int i = 0; i < 3; ++i) expectInt("goldState" + std::to_string(i), generation - i);
    for (const char* key : kIntKeys) expectInt(key, generation);
    for (const char* key : kTextKeys)
        if (store.getString(key, "") != textFor(key, generation)) ++wrong;
    return wrong;
}

[[noreturn]] void flushForever(const std::filesystem::path& file, int readyPipe) {
    KeyValueStore store(file);
    int generation = store.getInt("loginTimes", 0);
    // Tell the parent once one save has been flushed: that one must survive the kill.
    writeSave(store, ++generation);
    if (!store.flush()) _exit(3);
    test_support::signalReady(readyPipe);
    for (;;) {
        writeSave(store, ++generation);
        if (!store.flush()) _exit(3);
    }
}

}  // namespace

TEST(StoreKill, EveryKillLeavesOneCompleteSave) {
    TempFolder folder;
    const auto file = folder / "save.db";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicroseconds(0, 8000);

    int lastGeneration = 0;
    int roundsWithProgress = 0;
    long long totalFlushes = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(test_support::killWhenReady([&](int readyPipe) { flushForever(file, readyPipe); },
                                                std::chrono::microseconds(delayMicroseconds(random))))
            << "round " << round;

        KeyValueStore store(file);
        ASSERT_TRUE(store.setAsideFile().empty()) << "round " << round;
        int generation = store.getInt("loginTimes", 0);
        ASSERT_GT(generation, lastGeneration) << "a finished flush was lost in round " << round;
        ASSERT_EQ(keysNotOf(store, generation), 0) << "mixed save in round " << round;
        if (generation > lastGeneration + 1) ++roundsWithProgress;
        totalFlushes += generation - lastGeneration;
        lastGeneration = generation;
    }
    std::printf("StoreKill: %d kills, %lld flushes of 114 keys completed in all, %d kills after more than one flush\n",
                kRounds, totalFlushes, roundsWithProgress);
    RecordProperty("flushes", static_cast<int>(totalFlushes));
}
