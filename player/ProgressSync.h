#pragma once
// The account's progress beside the device's: the levels unlocked, the best step counts and the
// skins, merged with the server's at every login and whenever the device has news (a skin bought
// or worn), and the fewest moves of all players on each level.
//
// The device's progress belongs to one account at a time, "progressAccount" in the save. A login
// of that account (or the first login or registration on a device whose progress has never
// joined an account, a visitor's) merges: the higher unlocked level, the lower non-zero best of
// each level. Skins are the account's as the server keeps them: those it paid for, and the
// skins a device brought to the account's first merge ever (a visitor's, bought with the
// visitor's gold). A skin bought with a visitor's gold stays the visitor's as well
// (LocalData::visitorSkins), shown again when the player goes on as the visitor. A login of
// another account takes that account's progress instead, so that an account never receives
// another's levels. Until the merge of a login is answered the gold ledger waits, so that the
// answers of reported wins land on the progress of their own account.
//
// The fewest moves of all players ("levelRecords" in the save) come with every progress answer
// and every reported win, and from the records request (asked at most once a minute, for
// visitors too); the last ones known are kept for when the server cannot be reached.
//
// A plain singleton beside GoldLedger; the server client calls Pump every frame and hands it
// the answers of its requests. What it needs of the game it takes from the session it was given.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "player/GameSession.h"

class ProgressSync : public GivenSession {
public:
    struct Record {
        std::int32_t fewest = 0;   // the fewest moves of any account's checked win, 0 = none yet
        std::int32_t solvers = 0;  // accounts that won the level
    };

    static constexpr double RECORDS_INTERVAL_SECONDS = 60;
    static constexpr double FIRST_RETRY_SECONDS = 1;
    static constexpr double LAST_RETRY_SECONDS = 30;

    // Progress of its own session (null: the game's own); the session outlives it.
    explicit ProgressSync(const GameSession* session = nullptr) : GivenSession(session) {}

    static ProgressSync& GetInstance();
    // Starts over, as in a fresh process (tests).
    static void ResetInstance();


    // Reads the account the device's progress belongs to and the last records from the save.
    void Load();

    // A login answered: the device's progress merges with the account's, or gives way to it.
    void LoggedIn();
    // A registration answered: a device whose progress never joined an account gives it to
    // the new one.
    void Registered();
    // The device's progress changed in a way the server cannot see by itself (a skin).
    void News();
    // A screen shows the records: asked from the server unless asked within the last minute.
    void WantRecords();

    // The ledger's reports waits for the merge of this run's login.
    bool HoldsLedger() const { return holdsLedger_; }
    // A merge or a fetch of the account's progress waits or is on its way.
    bool Waiting() const { return want_ != Want::Nothing || sending_ != Want::Nothing; }

    // Sends what is wanted when the server client is free. Called every frame.
    void Pump();
    // While a request waits to be sent again later: the seconds until Pump sends it.
    std::optional<double> SecondsBeforeNextTry() const;
    // The outcome of a request of this class: the reply's "result" when the server answered
    // with success; `refused` when it answered otherwise (nothing more is tried), neither when
    // no answer came (tried again later).
    void Answered(const std::string& request, const std::string& userId,
                  const std::optional<platform::OrderedJson>& result, bool refused);
    // The answer of a reported win or skip (operation `id` of GoldLedger) of this account's level.
    void ApplyReport(const std::string& id, const std::string& userId, int level, const platform::OrderedJson& result);
    // The reward the server paid for a reported win or skip answered in this run.
    std::optional<std::int32_t> AnsweredReward(const std::string& id) const;

    Record RecordOf(int level) const;
    // Counts the changes of the device's progress made here (merges, answered reports).
    int ProgressChanges() const { return progressChanges_; }
    const std::string& ProgressAccount() const { return progressAccount_; }

    // Runs after the progress or the records changed.
    int OnChanged(std::function<void()> listener);
    void RemoveListener(int token) { listeners_.erase(token); }

private:
    enum class Want { Nothing, Merge, Fetch };

    void Apply(const platform::OrderedJson& progress, bool replace);
    void TakeRecords(const platform::OrderedJson& records);
    void SaveRecords();
    void SaveAccount();
    void Notify();
    std::string CurrentUser() const;
    platform::OrderedJson DeviceProgress() const;

    std::string progressAccount_;
    std::vector<Record> records_;
    Want want_ = Want::Nothing;
    Want sending_ = Want::Nothing;  // the merge or fetch on its way
    std::string wantFor_;  // the user id the wanted merge or fetch is for
    bool holdsLedger_ = false;
    bool recordsWanted_ = false;
    std::optional<double> recordsAsked_;  // steady seconds of the last records request
    double retryDelay_ = FIRST_RETRY_SECONDS;
    double nextTry_ = 0;
    std::map<std::string, std::int32_t> answeredRewards_;
    int progressChanges_ = 0;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;
};
