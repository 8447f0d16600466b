#include "player/LocalData.h"

#include <cstdio>
#include <limits>
#include <memory>

#include "account/DataLogin.h"
#include "platform/log/DebugLog.h"
#include "platform/store/KeyValueStore.h"
#include "platform/system/LocalClock.h"
#include "player/GoldLedger.h"
#include "player/ProgressSync.h"
#include "puzzle/MapContainer.h"
#include "player/Tools.h"
#include "player/Utils.h"

namespace {

std::unique_ptr<LocalData>& singleton() {
    static std::unique_ptr<LocalData> instance;
    return instance;
}

// Counters that only ever grow stop at the largest value instead of wrapping around.
std::int32_t plusOne(std::int32_t value) {
    return value < std::numeric_limits<std::int32_t>::max() ? value + 1 : value;
}

}  // namespace

LocalData& LocalData::GetInstance() {
    if (!singleton()) singleton() = std::make_unique<LocalData>();
    return *singleton();
}

namespace {

// Saves before the fingerprint texts kept a number per grid (32-bit FNV-1a over the bytes of
// its tile codes, never 0): read to tell whether a best was made on today's grid, never written.
std::int32_t oldSaveGridNumber(const MapContainer::Grid& grid) {
    std::uint32_t hash = 2166136261u;
    for (const auto& line : grid)
        for (std::int32_t code : line)
            for (int byte = 0; byte < 4; ++byte) {
                hash ^= (static_cast<std::uint32_t>(code) >> (8 * byte)) & 0xFFu;
                hash *= 16777619u;
            }
    return hash == 0 ? 1 : static_cast<std::int32_t>(hash);
}

// The old grid numbers of the catalogue that saves without "levelGrid" keys were made on; its
// levels 1, 2 and 4 are today's.
constexpr std::array<std::int32_t, 100> kGridsBeforeFingerprints = {
    -1958162319, 1999817744, 492795530, 1335274495, 625591837, 418174701, -683770151, 14791861, 720065852, 251044858,
    1705883100, -491403979, 1613933734, -1706659396, -287887754, -25776729, 1512971647, -44641609, 125769801, -1011904745,
    -1362879737, -534200237, 316061087, 711650114, -325074523, 675072159, 2002186231, 1226752894, -1953421058, 797278311,
    460559679, 1552492114, 1861329084, -446880364, 608489088, -1333035667, -685824214, 632677612, -1985123572, 1139406313,
    -1323540040, 592104908, -1288664465, 2011586388, -977666575, -1752915100, -1983741319, -367216996, -698150706, -1552481472,
    1261379962, -1638675076, -1494796282, -1222739858, 2098175025, -1607571469, -2146977506, -552298613, 2037310293, 1020448667,
    -1227990891, -554492429, -890359221, 1003262822, -1815229054, -1899948401, -527216068, -960322341, -1240484574, 1683867070,
    -2058752984, -149834541, 1712599483, -717841535, 59634744, -1663455887, 673515521, 668784857, 1839777882, -404394528,
    -875281723, 210180960, -1892943507, 1313340629, 1085410675, 1822101138, 462172724, 298137055, -370806324, -7260790,
    741847843, -1124630866, -1364692347, 2123549462, 1186926467, -1645776209, -730209181, 2100580083, -1990500082, 1716851134,
};

// The fingerprint of the grid the best of level `index` was made on, as the save tells it. An
// older save's number (or with no key, that of the catalogue of its time) tells only whether
// it was today's grid: then today's fingerprint, else none.
std::string gridOfBest(const platform::KeyValueStore* store, std::int32_t index) {
    const std::string key = "levelGrid" + std::to_string(index);
    std::int32_t number = kGridsBeforeFingerprints[static_cast<std::size_t>(index)];
    if (store && store->hasKey(key)) {
        std::string text = store->getString(key, "");
        if (!text.empty()) return text;
        number = store->getInt(key, 0);  // 0 for an empty text: no grid's number
    }
    return number == oldSaveGridNumber(MapContainer::LevelGrid(index)) ? MapContainer::GridFingerprint(index) : "";
}

}  // namespace

void LocalData::ResetInstance() { singleton().reset(); }

LocalData::LocalData() : localClock(platform::LocalTimeNow) {}

std::string LocalData::TodayText() const {
    const std::tm now = localClock();
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    return text;
}

void LocalData::LoadLocalData() {
    Utils::Log("加载游戏数据");
    platform::KeyValueStore* store = Session().Store();
    if (!store) platform::DebugLog::error("Save data: no save store; starting with the initial values");

    if (store) {
        playTimePerDay = store->getInt("playTimePerDay", playTimePerDay);
        loginTimes = store->getInt("loginTimes", loginTimes);
        loginDatePerDay = store->getString("loginDatePerDay", loginDatePerDay);
        loginHour = store->getInt("loginHour", loginHour);
        loginMinute = store->getInt("loginMinute", loginMinute);
        loginS = store->getInt("loginS", loginS);
    }
    Utils::Log(std::to_string(loginHour) + ":" + std::to_string(loginMinute) + ":" + std::to_string(loginS));
    if (loginHour == 0 && loginMinute == 0 && loginS == 0) SaveLocalDataOffTime();

    const std::string today = TodayText();
    if (today == loginDatePerDay) {
        if (playTimePerDay < 1) playTimePerDay = 1;
        Tools::LoadStoreArray(store, "goldState", goldState);
    } else {
        Utils::Log("首次登录");
        loginDatePerDay = today;
        playTimePerDay = 0;
        loginTimes = plusOne(loginTimes);
        SaveLocalDataOffTime();
        goldState[0] = 1;
        if (loginTimes >= 2 && goldState[1] == 0) goldState[1] = 1;
        if (loginTimes >= 3 && goldState[2] == 0) goldState[2] = 1;
    }
    playTimePerDay = plusOne(playTimePerDay);

    if (store) {
        Gold = store->getInt("gold", Gold);
        goldVisitor = store->getInt("goldVisitor", goldVisitor);
        visitorAcc = store->getString("visitorAcc", visitorAcc);
        visitorPass = store->getString("visitorPass", visitorPass);
        levelCurMax = store->getInt("levelCurMax", levelCurMax);
    }
    Tools::LoadStoreArray(store, "playerState", playerState);
    if (store && store->hasKey("visitorSkins0")) {
        Tools::LoadStoreArray(store, "visitorSkins", visitorSkins);
    } else {
        // A save from before the visitor's skins were kept apart: the skins on the device may
        // have been bought with the visitor's gold, so they stay the visitor's.
        for (std::size_t skin = 0; skin < visitorSkins.size(); ++skin) visitorSkins[skin] = playerState[skin] >= 1 ? 1 : 0;
    }
    visitorSkins[0] = 1;
    Tools::LoadStoreArray(store, "levelStep", levelStep);
    for (std::size_t i = 0; i < levelStep.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        const std::string& grid = MapContainer::GridFingerprint(index);
        if (levelStep[i] != 0 && gridOfBest(store, index) != grid) {
            platform::DebugLog::info("Save data: level " + std::to_string(i + 1) +
                                     " has a new grid; its best step count of the old grid is dropped");
            levelStep[i] = 0;
        }
        levelGrid[i] = grid;
    }
    Session().Gold().Load();
    Session().Progress().Load();
}

void LocalData::SaveLocalData() {
    Utils::Log("保存游戏数据");
    platform::KeyValueStore* store = Session().Store();
    if (!store) {
        platform::DebugLog::error("Save data: no save store; not saved");
        return;
    }
    store->setInt("playTimePerDay", playTimePerDay);
    store->setString("loginDatePerDay", loginDatePerDay);
    store->setInt("loginTimes", loginTimes);
    store->setInt("gold", Gold);
    store->setInt("goldVisitor", goldVisitor);
    store->setString("visitorAcc", visitorAcc);
    store->setString("visitorPass", visitorPass);
    store->setInt("levelCurMax", levelCurMax);
    Tools::SaveStoreArray(store, "playerState", playerState);
    Tools::SaveStoreArray(store, "visitorSkins", visitorSkins);
    Tools::SaveStoreArray(store, "levelStep", levelStep);
    for (std::size_t i = 0; i < levelGrid.size(); ++i) {
        levelGrid[i] = MapContainer::GridFingerprint(static_cast<std::int32_t>(i));
        store->setString("levelGrid" + std::to_string(i), levelGrid[i]);
    }
    Tools::SaveStoreArray(store, "goldState", goldState);
    if (!Session().Flush()) platform::DebugLog::error("Save data: the save store could not be written; kept for the next save");
}

void LocalData::SaveLocalDataOffTime() {
    Utils::Log("保存游戏数据  离线时间");
    const std::tm now = localClock();
    loginHour = now.tm_hour;
    loginMinute = now.tm_min;
    loginS = now.tm_sec;
    platform::KeyValueStore* store = Session().Store();
    if (!store) {
        platform::DebugLog::error("Save data: no save store; start time not saved");
        return;
    }
    store->setInt("loginHour", loginHour);
    store->setInt("loginMinute", loginMinute);
    store->setInt("loginS", loginS);
    if (!Session().Flush()) platform::DebugLog::error("Save data: the save store could not be written; kept for the next save");
}

void LocalData::SetGold(std::int32_t value) {
    const std::int32_t before = Gold;
    // Summed wide: a balance near the top of the range must not wrap around.
    const std::int64_t sum = std::int64_t{Gold} + value;
    if (sum < 0) {
        Gold = 0;
    } else if (sum > std::numeric_limits<std::int32_t>::max()) {
        Gold = std::numeric_limits<std::int32_t>::max();
    } else {
        Gold = static_cast<std::int32_t>(sum);
    }
    const DataLogin* account = Session().Account();
    const std::int32_t loginType = account ? account->LoginType : 0;
    if (value > 0 && loginType == 1 && !Session().AccountUser().empty()) {
        // The ledger counts the credit in the balance until the server has it.
        Gold = before;
        Session().Gold().Credit(value, "gold");
    }
    if (loginType == 0) goldVisitor = Gold;
    SaveLocalData();
}

void LocalData::PlayAsVisitor() {
    SetCoinTotal(goldVisitor);
    for (std::size_t skin = 0; skin < playerState.size(); ++skin)
        if (visitorSkins[skin] == 1 && playerState[skin] == 0) playerState[skin] = 1;
}
