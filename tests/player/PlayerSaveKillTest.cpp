// A child process saves the game over and over through LocalData::SaveLocalData; the parent
// kills it with SIGKILL at a random moment after its first finished save, 100 times. After
// every kill the store must open cleanly and hold one whole save: all 114 keys from the same
// call, never older than a save that had finished.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "platform/log/DebugLog.h"
#include "platform/store/KeyValueStore.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"
#include "tests/support/ChildKill.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kKills = 100;

// Every saved value is derived from the save's generation, which "loginTimes" carries.
void fillSave(LocalData& data, int generation) {
    data.loginTimes = generation;
    data.playTimePerDay = generation + 1;
    data.Gold = generation * 3;
    data.goldVisitor = generation * 5;
    data.levelCurMax = generation % 100 + 1;
    data.loginDatePerDay = "gen:" + std::to_string(generation);
    data.visitorAcc = "visitor" + std::to_string(generation) + ".@crateline.test";
    data.visitorPass = std::string(static_cast<std::size_t>(generation % 50) * 20, 'p') + std::to_string(generation);
    for (int i = 0; i < 3; ++i) data.playerState[i] = generation + i;
    for (int i = 0; i < 3; ++i) data.goldState[i] = generation - i;
    for (int i = 0; i < 100; ++i) data.levelStep[i] = generation * 1000 + i;
}

// The number of keys that do not hold the values of `generation`'s save.
int keysNotOf(const platform::KeyValueStore& store, int generation) {
    LocalData expected;
    fillSave(expected, generation);
    int wrong = 0;
    auto checkInt = [&](const std::string& key, int value) {
        if (!store.hasKey(key) || store.getInt(key, value + 1) != value) ++wrong;
    };
    auto checkText = [&](const std::string& key, const std::string& value) {
        if (!store.hasKey(key) || store.getString(key, "") != value) ++wrong;
    };
    checkInt("playTimePerDay", expected.playTimePerDay);
    checkText("loginDatePerDay", expected.loginDatePerDay);
    checkInt("loginTimes", expected.loginTimes);
    checkInt("gold", expected.Gold);
    checkInt("goldVisitor", expected.goldVisitor);
    checkText("visitorAcc", expected.visitorAcc);
    checkText("visitorPass", expected.visitorPass);
    checkInt("levelCurMax", expected.levelCurMax);
    for (int i = 0; i < 3; ++i) checkInt("playerState" + std::to_string(i), expected.playerState[i]);
    for (int i = 0; i < 100; ++i) checkInt("levelStep" + std::to_string(i), expected.levelStep[i]);
    for (int i = 0; i < 3; ++i) checkInt("goldState" + std::to_string(i), expected.goldState[i]);
    return wrong;
}

[[noreturn]] void saveForever(const std::filesystem::path& file, int readyPipe) {
    platform::DebugLog::setDestination("none");
    platform::KeyValueStore store(file);
    SaveStore::Use(&store, nullptr);
    LocalData& data = LocalData::GetInstance();
    int generation = store.getInt("loginTimes", 0);
    fillSave(data, ++generation);
    data.SaveLocalData();
    // The parent may kill from now on: this save must survive.
    test_support::signalReady(readyPipe);
    for (;;) {
        fillSave(data, ++generation);
        data.SaveLocalData();
    }
}

TEST(PlayerSaveKill, EveryKillMidSaveLeavesAStoreThatOpensWithOneWholeSave) {
    test_support::TempDir folder("crateline-data");
    const auto file = folder / "save.db";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicroseconds(0, 10000);

    int lastGeneration = 0;
    long long savesInAll = 0;
    int killsAfterMoreSaves = 0;
    for (int round = 0; round < kKills; ++round) {
        ASSERT_TRUE(test_support::killWhenReady([&](int readyPipe) { saveForever(file, readyPipe); },
                                                std::chrono::microseconds(delayMicroseconds(random))))
            << "round " << round;

        platform::KeyValueStore store(file);
        ASSERT_TRUE(store.persistent()) << "round " << round;
        ASSERT_TRUE(store.setAsideFile().empty()) << "the save file did not open in round " << round;
        const int generation = store.getInt("loginTimes", 0);
        ASSERT_GT(generation, lastGeneration) << "a finished save was lost in round " << round;
        ASSERT_EQ(keysNotOf(store, generation), 0) << "a half-written save in round " << round;
        if (generation > lastGeneration + 1) ++killsAfterMoreSaves;
        savesInAll += generation - lastGeneration;
        lastGeneration = generation;
    }
    std::printf("PlayerSaveKill: %d kills, %lld whole saves of 114 keys found in all, %d kills after more than one save\n",
                kKills, savesInAll, killsAfterMoreSaves);
    RecordProperty("saves", static_cast<int>(savesInAll));
    RecordProperty("killsAfterMoreThanOneSave", killsAfterMoreSaves);
}

}  // namespace
