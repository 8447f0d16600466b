#include "player/LocalData.h"

#include <cstdio>
#include <limits>
#include <memory>

#include "account/DataLogin.h"
#include "platform/log/DebugLog.h"
#include "platform/store/KeyValueStore.h"
#include "platform/system/LocalClock.h"
#include "player/GoldLedger.h"
#include "player/SaveStore.h"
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
    platform::KeyValueStore* store = SaveStore::Values();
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
        Tools::LoadStoreArray("goldState", goldState);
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
    Tools::LoadStoreArray("playerState", playerState);
    Tools::LoadStoreArray("levelStep", levelStep);
    GoldLedger::GetInstance().Load();
}

void LocalData::SaveLocalData() {
    Utils::Log("保存游戏数据");
    platform::KeyValueStore* store = SaveStore::Values();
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
    Tools::SaveStoreArray("playerState", playerState);
    Tools::SaveStoreArray("levelStep", levelStep);
    Tools::SaveStoreArray("goldState", goldState);
    if (!SaveStore::Flush()) platform::DebugLog::error("Save data: the save store could not be written; kept for the next save");
}

void LocalData::SaveLocalDataOffTime() {
    Utils::Log("保存游戏数据  离线时间");
    const std::tm now = localClock();
    loginHour = now.tm_hour;
    loginMinute = now.tm_min;
    loginS = now.tm_sec;
    platform::KeyValueStore* store = SaveStore::Values();
    if (!store) {
        platform::DebugLog::error("Save data: no save store; start time not saved");
        return;
    }
    store->setInt("loginHour", loginHour);
    store->setInt("loginMinute", loginMinute);
    store->setInt("loginS", loginS);
    if (!SaveStore::Flush()) platform::DebugLog::error("Save data: the save store could not be written; kept for the next save");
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
    DataLogin* account = DataLogin::instance;
    const std::int32_t loginType = account ? account->LoginType : 0;
    if (value > 0 && loginType == 1 && GoldLedger::IsAccount()) {
        // The ledger counts the credit in the balance until the server has it.
        Gold = before;
        GoldLedger::GetInstance().Credit(value, "gold");
    }
    if (loginType == 0) goldVisitor = Gold;
    SaveLocalData();
}
