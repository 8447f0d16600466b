// The save data on the real store: the daily logic across simulated days, the 217 keys of a
// save, the array keys, and gold changes through SetGold (with the add-gold request for an
// account, sent to a real server on 127.0.0.1).

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "player/LocalData.h"
#include "player/Tools.h"
#include "puzzle/MapContainer.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

using account_test::AccountScene;
using account_test::GameServer;
using account_test::LogCapture;
using account_test::Stores;
using account_test::TempFolder;
using player_test::SimulatedClock;

namespace {

// One run of the game after another on the same store, with a clock the test sets.
class PlayerDailyLogic : public ::testing::Test {
protected:
    // The members are built in declaration order: the log file and the stores are placed inside
    // the temporary folder, so it must come first, and it is destroyed last, after both have
    // finished with it.
    PlayerDailyLogic() : log(folder / "debug.log"), stores(folder.path()) { account_test::resetSingletons(); }

    // A new process: fresh save data, stores opened again, then the start-up load.
    LocalData& startGame() {
        // The order matters. The save data is reset and the stores are reopened so that nothing
        // held in memory reaches the new run: a value survives only if it was flushed. The clock
        // must be in place before LoadLocalData, which compares the stored day with the clock's.
        LocalData::ResetInstance();
        stores.reopen();
        LocalData& data = LocalData::GetInstance();
        // The function shares its time with the fixture's clock, so a later clock.set() also
        // changes what this instance sees.
        data.localClock = clock.function();
        data.LoadLocalData();
        return data;
    }
    std::vector<std::string> debugLinesOfThisRun() {
        std::vector<std::string> lines = log.debugLines();
        // The log file gathers the lines of all the runs in a test, so the search goes backwards
        // from the end for the last line that a load writes first.
        auto start = std::find(lines.rbegin(), lines.rend(), "加载游戏数据");
        // The base() of a reverse iterator points one past the element found, so stepping back by
        // one keeps the marker line itself as the first line returned.
        return std::vector<std::string>(start.base() - 1, lines.end());
    }

    TempFolder folder;
    LogCapture log;
    Stores stores;
    SimulatedClock clock;
};

// A best step count belongs to the grid it was made on. The save keeps the grid's fingerprint
// text; older saves kept a number per grid, or none at all (the catalogue of their time: its
// levels 1, 2 and 4 are today's, its level 99 and 100 are not). Levels 1, 2 and 4 are fixed by
// design, so their old numbers stand for today's grids.
TEST_F(PlayerDailyLogic, ABestOfAGridThatHasChangedIsDroppedAndProgressStays) {
    struct Case {
        const char* what;
        // Indexes count from 0 while levels count from 1: index 99 is level 100, and index 3 is
        // level 4.
        int index;
        std::variant<std::monostate, int, std::string> grid;  // the levelGrid key, if any
        bool kept;
    };
    const Case cases[] = {
        {"no grid key, an unchanged grid", 0, std::monostate{}, true},
        {"no grid key, a changed grid", 99, std::monostate{}, false},
        {"the old number of an unchanged grid", 1, 1999817744, true},
        {"the old number of an unchanged grid, level 4", 3, 1335274495, true},
        {"the old number of a changed grid", 98, -1990500082, false},
        {"a number of no grid", 8, 0, false},
        {"the fingerprint of this grid", 5, MapContainer::GridFingerprint(5), true},
        {"the fingerprint of another grid", 6, MapContainer::GridFingerprint(7), false},
        {"an empty text", 7, std::string(), false},
        {"a garbled text", 9, std::string("zz\x01"), false},
    };
    clock.set(2024, 5, 10, 9, 5, 7);
    platform::KeyValueStore& store = stores.values();
    // Progress is set to the last level so that the check after the load can show that dropping a
    // best leaves it alone.
    store.setInt("levelCurMax", 100);
    for (const Case& c : cases) {
        const std::string index = std::to_string(c.index);
        // Each case gets its own non-zero best, for example 40 for index 0 and 139 for index 99. A
        // dropped best, which reads 0, and a best loaded into the wrong slot are therefore both
        // noticed.
        store.setInt("levelStep" + index, 40 + c.index);
        // get_if gives null for an alternative the variant does not hold, so a monostate case
        // writes no grid key at all. The same key name carries an integer in the old form and a
        // text in the new one.
        if (const int* number = std::get_if<int>(&c.grid)) store.setInt("levelGrid" + index, *number);
        if (const std::string* text = std::get_if<std::string>(&c.grid)) store.setString("levelGrid" + index, *text);
    }
    // startGame reopens the stores, so the prepared keys have to be on disk before it is called.
    ASSERT_TRUE(store.flush());
    LocalData& data = startGame();
    EXPECT_EQ(data.levelCurMax, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data.levelStep[static_cast<std::size_t>(c.index)], c.kept ? 40 + c.index : 0);
        // The log names the level and not the index, hence the plus one: the case with index 98 is
        // looked up as level 99. A kept best must leave no such line, and a dropped one exactly
        // one.
        EXPECT_EQ(log.count("Save data: level " + std::to_string(c.index + 1) +
                            " has a new grid; its best step count of the old grid is dropped"),
                  c.kept ? 0 : 1);
    }
    // The next save writes every level's fingerprint; the bests kept stay, and a new best on a
    // level whose old one was dropped is kept from then on.
    data.levelStep[99] = 900;
    data.SaveLocalData();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(stores.values().getString("levelGrid" + std::to_string(i), ""), MapContainer::GridFingerprint(i)) << i;
    // This start reads the fingerprints just written. The 900 on level 100 survives although the
    // same slot was dropped before, because the save now has a grid text that matches.
    LocalData& next = startGame();
    EXPECT_EQ(next.levelStep[99], 900);
    for (const Case& c : cases) {
        if (c.kept) {
            EXPECT_EQ(next.levelStep[static_cast<std::size_t>(c.index)], 40 + c.index) << c.what;
        }
    }
    EXPECT_EQ(log.count("has a new grid"), 6);  // only the first start dropped any
}

// The skins bought with the visitor's gold are kept apart from those the device shows, which
// an account's login replaces with the account's. A save from before kept no such list: the
// skins it shows may be the visitor's purchases, so they are taken as the visitor's.
TEST_F(PlayerDailyLogic, TheVisitorsSkinsAreKeptApartAndOlderSavesKeepTheirs) {
    // In playerState 0 is a skin not owned, 1 one that is owned and 2 the one being worn. The
    // visitor's list holds only 0 or 1, so shown {1, 0, 2} without a stored list becomes {1, 0,
    // 1}.
    struct Case {
        const char* what;
        std::array<std::int32_t, 3> shown;
        std::optional<std::array<std::int32_t, 3>> kept;  // the visitorSkins keys, if any
        std::array<std::int32_t, 3> visitors;
        // Going on as the visitor adds to what is shown and takes nothing away: a 0 turns into 1
        // where the visitor owns the skin, and other states stay. Shown {1, 2, 0} with the list
        // {1, 0, 1} gives {1, 2, 1}.
        std::array<std::int32_t, 3> asVisitor;  // playerState once the player goes on as the visitor
    };
    const Case cases[] = {
        {"a save from before, skins shown", {1, 0, 2}, std::nullopt, {1, 0, 1}, {1, 0, 2}},
        {"a save from before, none bought", {2, 0, 0}, std::nullopt, {1, 0, 0}, {2, 0, 0}},
        {"the visitor's own put away by a login", {2, 0, 0}, std::array<std::int32_t, 3>{1, 1, 0}, {1, 1, 0}, {2, 1, 0}},
        {"the account's shown beside the visitor's", {1, 2, 0}, std::array<std::int32_t, 3>{1, 0, 1}, {1, 0, 1}, {1, 2, 1}},
        {"skin 0 is always the visitor's", {2, 0, 0}, std::array<std::int32_t, 3>{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
    };
    clock.set(2024, 5, 10, 9, 5, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::KeyValueStore& store = stores.values();
        for (int i = 0; i < 3; ++i) {
            const std::string index = std::to_string(i);
            store.setInt("playerState" + index, c.shown[static_cast<std::size_t>(i)]);
            // The cases share one store, and each ends with a save that writes the list. Without
            // the delete below, the second case would find {1, 0, 1} from the first and no longer
            // act as a save without a list.
            if (c.kept) store.setInt("visitorSkins" + index, (*c.kept)[static_cast<std::size_t>(i)]);
            else store.deleteKey("visitorSkins" + index);
        }
        // The gold key is left alone here, so the balance of 70 seen after PlayAsVisitor has to
        // come from the visitor's own balance.
        store.setInt("goldVisitor", 70);
        ASSERT_TRUE(store.flush());
        LocalData& data = startGame();
        EXPECT_EQ(data.visitorSkins, c.visitors);
        EXPECT_EQ(data.playerState, c.shown);
        data.PlayAsVisitor();
        EXPECT_EQ(data.Gold, 70);
        EXPECT_EQ(data.playerState, c.asVisitor);
        // The next save keeps the list, so a later login cannot make the visitor's skins the device's only.
        data.SaveLocalData();
        // The default of -1 tells a key that was never written from a stored 0.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stores.values().getInt("visitorSkins" + std::to_string(i), -1), c.visitors[static_cast<std::size_t>(i)]);
    }
}

TEST_F(PlayerDailyLogic, FirstStartOnAFreshDevice) {
    clock.set(2024, 5, 10, 9, 5, 7);
    LocalData& data = startGame();
    // The second line is the start time found in the store before this run, all zero on a fresh
    // device. The fourth marks the first start of a day, and a start time is saved both before and
    // after it.
    EXPECT_EQ(debugLinesOfThisRun(), (std::vector<std::string>{"加载游戏数据", "0:0:0", "保存游戏数据  离线时间",
                                                               "首次登录", "保存游戏数据  离线时间"}));
    EXPECT_EQ(data.loginTimes, 1);
    EXPECT_EQ(data.playTimePerDay, 1);
    EXPECT_EQ(data.loginDatePerDay, "2024:05:10");
    EXPECT_EQ(data.goldState, (std::array<std::int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(data.playerState, (std::array<std::int32_t, 3>{2, 0, 0}));
    EXPECT_EQ(data.levelCurMax, 1);
    EXPECT_EQ(data.Gold, 0);
    EXPECT_EQ(data.levelStep, (std::array<std::int32_t, 100>{}));
    // The load wrote the start time, and nothing else.
    EXPECT_EQ(stores.values().getInt("loginHour", -1), 9);
    EXPECT_EQ(stores.values().getInt("loginMinute", -1), 5);
    EXPECT_EQ(stores.values().getInt("loginS", -1), 7);
    // Reopening shows what reached the disk. The start counts and the date exist only in memory
    // until SaveLocalData, so a run that ends here leaves no trace of them.
    stores.reopen();
    EXPECT_EQ(stores.values().getInt("loginHour", -1), 9);  // flushed
    EXPECT_FALSE(stores.values().hasKey("loginTimes"));
    EXPECT_FALSE(stores.values().hasKey("loginDatePerDay"));
}

TEST_F(PlayerDailyLogic, SecondStartTheSameDayAfterASaveCountsTheStartAndReadsTheGoldPacks) {
    clock.set(2024, 5, 10, 9, 5, 7);
    LocalData& first = startGame();
    // On a first day the load itself would give {1, 0, 0}. Storing {1, 1, 0} makes it visible that
    // a second start on the same day reads the packs and does not work them out again.
    first.goldState = {1, 1, 0};  // what a stored state looks like to the same day
    first.SaveLocalData();

    clock.set(2024, 5, 10, 21, 0, 0);
    LocalData& second = startGame();
    EXPECT_EQ(second.playTimePerDay, 2);
    EXPECT_EQ(second.loginTimes, 1);
    EXPECT_EQ(second.goldState, (std::array<std::int32_t, 3>{1, 1, 0}));
    const std::vector<std::string> lines = debugLinesOfThisRun();
    // A start on the same day logs the stored time of the first start, 9:5:7. It has neither the
    // first-login line nor a time save, which is why loginHour stays 9 although the clock says 21.
    EXPECT_EQ(lines, (std::vector<std::string>{"加载游戏数据", "9:5:7"}));
    EXPECT_EQ(second.loginHour, 9);  // the time keys keep the first start of the day

    second.SaveLocalData();
    LocalData& third = startGame();
    EXPECT_EQ(third.playTimePerDay, 3);
}

TEST_F(PlayerDailyLogic, AStartAfterARunThatNeverSavedIsTheFirstOfTheDayAgain) {
    clock.set(2024, 5, 10, 8, 0, 1);
    LocalData& first = startGame();
    first.SaveLocalData();
    clock.set(2024, 5, 11, 8, 0, 0);
    // This run changes the date and the counts only in memory. The store still says 10 May with a
    // loginTimes of 1, so the next start on 11 May again sees a new day and again reaches 2.
    startGame();  // day two, never saved
    clock.set(2024, 5, 11, 12, 30, 0);
    LocalData& again = startGame();
    const std::vector<std::string> lines = debugLinesOfThisRun();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "首次登录"), lines.end());
    EXPECT_EQ(again.playTimePerDay, 1);
    EXPECT_EQ(again.loginTimes, 2);  // the stored count plus one, again
    // The start time is written again on a start that counts as the first of its day, so it now
    // shows the later of the two starts on 11 May.
    EXPECT_EQ(again.loginHour, 12);
    EXPECT_EQ(again.loginMinute, 30);
}

// Packs unlock by loginTimes, which counts days with a saved start and not the calendar. 31 May
// has two starts but counts once, and the skipped 2 June counts for nothing, so 3 June is the
// third day and opens the last pack.
TEST_F(PlayerDailyLogic, GoldPacksUnlockOnTheSecondAndThirdDistinctDays) {
    struct Day {
        int month, day;
        int starts;  // starts that day, each followed by a save
        std::array<std::int32_t, 3> goldState;
        int loginTimes;
    };
    const Day days[] = {
        {5, 31, 2, {1, 0, 0}, 1},
        {6, 1, 1, {1, 1, 0}, 2},  // across a month boundary
        {6, 3, 3, {1, 1, 1}, 3},
        {6, 4, 1, {1, 1, 1}, 4},
    };
    for (const Day& day : days) {
        for (int start = 1; start <= day.starts; ++start) {
            SCOPED_TRACE(std::to_string(day.month) + "/" + std::to_string(day.day) + " start " + std::to_string(start));
            clock.set(2024, day.month, day.day, 10 + start, 0, 0);
            LocalData& data = startGame();
            EXPECT_EQ(data.goldState, day.goldState);
            EXPECT_EQ(data.loginTimes, day.loginTimes);
            EXPECT_EQ(data.playTimePerDay, start);
            // Without this save the next start would take the day as new again, and playTimePerDay
            // would never get past 1.
            data.SaveLocalData();
        }
    }
}

TEST_F(PlayerDailyLogic, ANewDayIgnoresTheStoredGoldPacks) {
    clock.set(2024, 1, 1, 10, 0, 0);
    LocalData& first = startGame();
    // This state could not come from the day count. On the second day loginTimes is 2, which gives
    // {1, 1, 0} whatever was stored, so pack 0 comes back and pack 2 is locked again.
    first.goldState = {0, 1, 1};
    first.SaveLocalData();
    clock.set(2024, 1, 2, 10, 0, 0);
    LocalData& second = startGame();
    EXPECT_EQ(second.goldState, (std::array<std::int32_t, 3>{1, 1, 0}));
}

TEST_F(PlayerDailyLogic, AGarbledOrFutureDateCountsAsANewDay) {
    // The stored day counts as today only if its text equals the zero-padded form of the date. A
    // later date gets no special treatment, and even the same day without padding, 2024:5:10,
    // starts a new day and raises loginTimes from 7 to 8.
    for (const char* stored : {"garbled", "2099:12:31", "", "2024:5:10"}) {
        SCOPED_TRACE(stored);
        clock.set(2024, 5, 10, 10, 0, 0);
        stores.values().setString("loginDatePerDay", stored);
        stores.values().setInt("loginTimes", 7);
        stores.values().setInt("playTimePerDay", 4);
        ASSERT_TRUE(stores.values().flush());
        LocalData& data = startGame();
        EXPECT_EQ(data.loginTimes, 8);
        EXPECT_EQ(data.playTimePerDay, 1);
        EXPECT_EQ(data.loginDatePerDay, "2024:05:10");
    }
}

// Adding one to the largest 32-bit value would overflow, so both counts stop there. The first
// start is not saved, so the store still holds the old date and the full loginTimes when the next
// day tries to raise it.
TEST_F(PlayerDailyLogic, StoredCountsAtTheTopOfTheRangeDoNotWrapAround) {
    clock.set(2024, 5, 10, 10, 0, 0);
    stores.values().setString("loginDatePerDay", "2024:05:10");
    stores.values().setInt("playTimePerDay", std::numeric_limits<std::int32_t>::max());
    stores.values().setInt("loginTimes", std::numeric_limits<std::int32_t>::max());
    ASSERT_TRUE(stores.values().flush());
    LocalData& sameDay = startGame();
    EXPECT_EQ(sameDay.playTimePerDay, std::numeric_limits<std::int32_t>::max());
    clock.set(2024, 5, 11, 10, 0, 0);
    LocalData& nextDay = startGame();
    EXPECT_EQ(nextDay.loginTimes, std::numeric_limits<std::int32_t>::max());
}

// The stored -5 is first raised to 1 and then counted up for this start, which gives 2. Counting
// up alone would give -4.
TEST_F(PlayerDailyLogic, ASameDayStartWithAStoredCountBelowOneIsRaisedToOneFirst) {
    clock.set(2024, 5, 10, 10, 0, 0);
    stores.values().setString("loginDatePerDay", "2024:05:10");
    stores.values().setInt("playTimePerDay", -5);
    ASSERT_TRUE(stores.values().flush());
    EXPECT_EQ(startGame().playTimePerDay, 2);
}

// The save data without the daily logic: keys, SetGold, SetCoinTotal.
class PlayerSaveData : public ::testing::Test {
protected:
    PlayerSaveData() : log(folder / "debug.log"), stores(folder.path()) { account_test::resetSingletons(); }
    TempFolder folder;
    LogCapture log;
    Stores stores;
};

// The total is 8 single keys, 3 each for playerState, visitorSkins and goldState, and 100 each for
// levelStep and levelGrid: 8 + 9 + 200 = 217. A new saved field has to be added to this list and
// to the count.
TEST_F(PlayerSaveData, ASaveWritesItsTwoHundredAndSeventeenKeysAndNoOthers) {
    LocalData& data = LocalData::GetInstance();
    data.Gold = 350;
    data.visitorAcc = "AbC123.@crateline.test";
    data.visitorPass = "密码pass";
    data.levelStep[0] = 12;
    data.levelStep[99] = 345;
    data.playerState = {1, 2, 0};
    data.SaveLocalData();
    // A full save logs this text without the suffix that the start-time save carries, so the log
    // tells the two apart.
    EXPECT_EQ(log.debugLines().back(), "保存游戏数据");
    stores.reopen();
    platform::KeyValueStore& store = stores.values();

    std::vector<std::string> keys = {"playTimePerDay", "loginDatePerDay", "loginTimes", "gold", "goldVisitor",
                                     "visitorAcc", "visitorPass", "levelCurMax"};
    for (int i = 0; i < 3; ++i) keys.push_back("playerState" + std::to_string(i));
    for (int i = 0; i < 3; ++i) keys.push_back("visitorSkins" + std::to_string(i));
    for (int i = 0; i < 100; ++i) keys.push_back("levelStep" + std::to_string(i));
    for (int i = 0; i < 3; ++i) keys.push_back("goldState" + std::to_string(i));
    for (int i = 0; i < 100; ++i) keys.push_back("levelGrid" + std::to_string(i));
    ASSERT_EQ(keys.size(), 217u);
    for (const std::string& key : keys) EXPECT_TRUE(store.hasKey(key)) << key;
    // These names catch loops that run one element too far and indexes padded with zeros. The
    // start-time keys are absent because the load writes them and SaveLocalData does not.
    for (const char* key : {"levelStep100", "levelGrid100", "playerState3", "goldState3", "levelStep00", "loginHour", "loginMinute",
                            "loginS", "userPasswrod"})
        EXPECT_FALSE(store.hasKey(key)) << key;

    EXPECT_EQ(store.getInt("gold", -1), 350);
    EXPECT_EQ(store.getString("visitorPass", ""), "密码pass");
    // No load has run in this test, so the date and the gold packs are saved with the values a new
    // LocalData starts with.
    EXPECT_EQ(store.getString("loginDatePerDay", ""), "0000:00:00");
    EXPECT_EQ(store.getInt("levelStep0", -1), 12);
    EXPECT_EQ(store.getInt("levelStep99", -1), 345);
    EXPECT_EQ(store.getInt("playerState1", -1), 2);
    EXPECT_EQ(store.getInt("goldState0", -1), 1);
}

TEST_F(PlayerSaveData, SetGoldClampsAtZeroAndAtTheTopAndAlwaysSaves) {
    LocalData& data = LocalData::GetInstance();
    // Gold is assigned directly to set the starting balance without a save. 30 - 100 would be -70
    // and is held at 0.
    data.Gold = 30;
    data.SetGold(-100);
    EXPECT_EQ(data.Gold, 0);
    EXPECT_EQ(data.GetGold(), 0);
    // Five below the top plus 100 would pass the 32-bit limit by 95, so the sum has to be limited
    // before it is stored.
    data.Gold = std::numeric_limits<std::int32_t>::max() - 5;
    data.SetGold(100);
    EXPECT_EQ(data.Gold, std::numeric_limits<std::int32_t>::max());
    // The lowest value is one further from zero than the highest, so this sum is -1 and is held at
    // 0.
    data.SetGold(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(data.Gold, 0);
    data.SetGold(40);
    stores.reopen();
    EXPECT_EQ(stores.values().getInt("gold", -1), 40);
}

TEST_F(PlayerSaveData, SetCoinTotalIsNotSavedByItself) {
    LocalData& data = LocalData::GetInstance();
    // As a visitor this sets both balances to 500 and saves them. SetCoinTotal then changes Gold
    // alone and in memory, so after the restart the 500 is back.
    data.SetGold(500);
    data.SetCoinTotal(-20);  // exactly, no clamping
    EXPECT_EQ(data.Gold, -20);
    EXPECT_EQ(data.goldVisitor, 500);
    stores.reopen();
    LocalData::ResetInstance();
    LocalData& restarted = LocalData::GetInstance();
    // The clock object is a temporary, but the function it returns shares ownership of the time
    // and stays usable after the clock is gone.
    restarted.localClock = SimulatedClock().function();
    restarted.LoadLocalData();
    EXPECT_EQ(restarted.Gold, 500);
}

// Four elements are stored and six are read. The first four come from their keys, while the last
// two have none and keep the 5 and 6 they held. The stored -1 and 0 are ordinary values and do not
// count as missing.
TEST_F(PlayerSaveData, ArraysUseOneKeyPerElementWithTheCurrentValuesAsDefaults) {
    std::array<std::int32_t, 4> written{7, -1, 0, 2147483647};
    Tools::SaveStoreArray("levelStep", written);
    std::array<std::int32_t, 6> read{9, 9, 9, 9, 5, 6};
    std::span<std::int32_t> same = Tools::LoadStoreArray("levelStep", read);
    // The returned span views the caller's own array, which is filled in place.
    EXPECT_EQ(same.data(), read.data());
    EXPECT_EQ(read, (std::array<std::int32_t, 6>{7, -1, 0, 2147483647, 5, 6}));
    EXPECT_TRUE(stores.values().hasKey("levelStep3"));
    EXPECT_FALSE(stores.values().hasKey("levelStep4"));

    // An empty array writes no key, neither an element nor one under the bare name, and reading it
    // back gives an empty span.
    std::vector<std::int32_t> empty;
    Tools::SaveStoreArray("nothing", empty);
    EXPECT_TRUE(Tools::LoadStoreArray("nothing", empty).empty());
    EXPECT_FALSE(stores.values().hasKey("nothing0"));
    EXPECT_FALSE(stores.values().hasKey("nothing"));
}

TEST_F(PlayerSaveData, WithoutAStoreTheGameRunsInMemoryAndSaysSo) {
    // With no store set, loading and saving must still return normally. The gold change stays in
    // memory, and the failed save is reported in the log.
    SaveStore::Use(nullptr, nullptr);
    LocalData& data = LocalData::GetInstance();
    data.localClock = SimulatedClock().function();
    data.LoadLocalData();
    data.SetGold(10);
    EXPECT_EQ(data.Gold, 10);
    EXPECT_TRUE(log.contains("[error] Save data: no save store; not saved"));
}

// SetGold against the account state and the server client.
class PlayerSetGold : public ::testing::Test {
protected:
    // The server is declared before the scene, so its address is known when the scene is built,
    // and it outlives the client that talks to it.
    PlayerSetGold() : scene(server.baseUrl()) {
        scene.data().userID = "17";
        // Both balances start at 1000, so a later difference between them shows whether a change
        // was mirrored.
        scene.local().Gold = 1000;
        scene.local().goldVisitor = 1000;
    }
    GameServer server;
    AccountScene scene;
};

TEST_F(PlayerSetGold, AVisitorsGoldIsMirroredAndNothingIsSent) {
    scene.data().LoginType = 0;
    scene.local().SetGold(200);
    EXPECT_EQ(scene.local().Gold, 1200);
    EXPECT_EQ(scene.local().goldVisitor, 1200);
    EXPECT_FALSE(scene.client().IsBusy);
    scene.local().SetGold(-50);
    EXPECT_EQ(scene.local().goldVisitor, 1150);
    // The extra frames give a request that was queued or delayed the chance to go out before the
    // test claims that none was sent.
    scene.driver().step(5);
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(scene.stores().values().getInt("goldVisitor", -1), 1150);
}

TEST_F(PlayerSetGold, AnAccountsPositiveChangeIsSentOnceAndNegativeOnesStayLocal) {
    scene.data().LoginType = 1;
    scene.data().token = "token-17";
    scene.local().SetGold(200);
    // The local balance changes at once, before the server has answered. The visitor's balance
    // must not follow while an account is logged in.
    EXPECT_EQ(scene.local().Gold, 1200);
    EXPECT_EQ(scene.local().goldVisitor, 1000);
    EXPECT_EQ(scene.data().CurAddGold, 200);
    // The first request has to finish here. Otherwise the client would still be busy with it, and
    // the check after the negative change would prove nothing.
    scene.stepUntilIdle();
    scene.local().SetGold(-50);
    EXPECT_EQ(scene.local().Gold, 1150);
    EXPECT_FALSE(scene.client().IsBusy);
    scene.driver().step(5);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/client/v1/user/addGold");
    // rfind with position 0 tests for a prefix. The body is compared only up to the operation id,
    // whose value the test does not know beforehand.
    EXPECT_EQ(received[0].body.rfind(R"({"gold":200,"userId":"17","operationId":")", 0), 0u) << received[0].body;
    EXPECT_EQ(scene.stores().values().getInt("gold", -1), 1150);
}

// Mirroring belongs to login type 0 and sending to type 1. With type 2 only Gold changes, from
// 1000 to 1200.
TEST_F(PlayerSetGold, ALoginTypeOtherThanZeroAndOneNeitherSendsNorMirrors) {
    scene.data().LoginType = 2;
    scene.local().SetGold(200);
    EXPECT_EQ(scene.local().Gold, 1200);
    EXPECT_EQ(scene.local().goldVisitor, 1000);
    EXPECT_FALSE(scene.client().IsBusy);
}

TEST_F(PlayerSetGold, WhileTheClientIsBusyTheAddGoldRequestWaitsItsTurn) {
    scene.data().LoginType = 1;
    scene.data().token = "token-17";
    // This request occupies the client first, so the gold change below arrives while it is busy.
    // The add-gold request must be kept and sent after this one, neither lost nor sent ahead of
    // it.
    scene.client().Client(NetClient::connectState::GetGold);
    scene.local().SetGold(300);
    // Checked before any frame runs: the player sees the 300 at once, although the request for it
    // is still waiting.
    EXPECT_EQ(scene.local().Gold, 1300);
    scene.stepUntilIdle();
    scene.driver().step(5);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].path, "/api/client/v1/user/account");
    EXPECT_EQ(received[1].path, "/api/client/v1/user/addGold");
    EXPECT_NE(received[1].body.find("\"gold\":300"), std::string::npos) << received[1].body;
}

}  // namespace
