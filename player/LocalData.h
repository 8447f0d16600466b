#pragma once
// Everything the game remembers on the device apart from the account: gold, the visitor
// account, level progress and best step counts, skins, daily gold packs and the daily
// counters. One object in memory, mirrored one key per value into the save store; memory is
// the truth and SaveLocalData brings the store up to date.
//
// A plain singleton created on first use. LoadLocalData runs the daily logic against
// `localClock`, which tests replace to simulate days. The store it reads and writes, the
// message line a failed save is told on, and the gold ledger, the progress and the account
// data it hands on to are those of the session it was given.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "player/GameSession.h"

class LocalData : public GivenSession {
public:
    static LocalData& GetInstance();
    // Starts over with the initial values (a fresh process, as tests need it).
    static void ResetInstance();

    std::int32_t Gold = 0;
    std::int32_t goldVisitor = 0;
    std::string visitorAcc;
    std::string visitorPass;
    std::string loginDatePerDay = "0000:00:00";  // "yyyy:MM:dd" of the last day started
    std::int32_t playTimePerDay = 0;
    std::int32_t loginTimes = 0;
    std::int32_t levelCurMax = 1;
    std::array<std::int32_t, 3> playerState{2, 0, 0};  // 0 for sale, 1 owned, 2 worn
    // 1 = a skin of the visitor's own, bought with the visitor's gold on this device. An
    // account's login shows the account's skins; the visitor's come back when the player
    // plays as the visitor again.
    std::array<std::int32_t, 3> visitorSkins{1, 0, 0};
    std::array<std::int32_t, 3> goldState{1, 0, 0};    // 1 = gold pack unlocked by login days
    std::array<std::int32_t, 100> levelStep{};         // best step count per level, 0 = never
    // The grid fingerprint each best was made on (MapContainer::GridFingerprint), saved as a
    // text; a best of a grid that has changed since is dropped at load.
    std::array<std::string, 100> levelGrid{};
    std::int32_t loginHour = 0;
    std::int32_t loginMinute = 0;
    std::int32_t loginS = 0;

    // The local date and time of day; the system's local time unless replaced.
    std::function<std::tm()> localClock;

    // Reads every key and runs the daily logic; writes only the three time keys. A best step
    // count whose grid fingerprint differs from the level's grid now is dropped (unlocked
    // levels stay unlocked). An older save's grid numbers (or, where it kept none, those of
    // the catalogue of its time, which are known) are compared with today's grids until the
    // next save writes the fingerprints.
    void LoadLocalData();
    // Writes the 217 keys of the save (all but the time keys) and flushes.
    void SaveLocalData();
    // Records the current time of day in the three time keys and flushes.
    void SaveLocalDataOffTime();

    // Adds a signed amount to the balance, never below 0; a positive amount of an account
    // becomes a credit of GoldLedger (sent to the server once, counted until then); mirrors
    // the balance for a visitor; always saves.
    void SetGold(std::int32_t value);
    std::int32_t GetGold() const { return Gold; }
    // Sets the balance to exactly value: no clamping, no mirroring, no request, no save.
    void SetCoinTotal(std::int32_t value) { Gold = value; }
    // The player goes on as the visitor: the visitor's balance, and the visitor's skins owned
    // beside those the device shows (not saved here).
    void PlayAsVisitor();

    LocalData();


private:
    std::string TodayText() const;
};
