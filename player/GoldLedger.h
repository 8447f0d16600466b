#pragma once
// The one owner of an account holder's gold on the device. Every change (a reward, a gold
// pack, an undo, a skip, a hint, a skin) is an operation with an id made here; it is written
// to the save before it is sent, sent in order, one at a time, and sent again (after a
// time-out, without network, after the game was quit or killed) until the server answers.
// The server applies an id once and answers a repeat with its first answer.
//
// The shown balance (LocalData::Gold) is the server's last balance plus the operations still
// waiting; GoldText marks it while some wait. A refusal undoes what the device did for that
// operation and says so.
//
// A paid undo, hint or skip belongs to the level attempt it was asked in (NewAttempt /
// EndAttempt): the answer of an ended attempt is not handed to the screen; if the server took
// the gold for an undo or a hint, it is credited back. A skip that may have reached the server
// stands (the server has opened the next level and paid its reward with its price). A skin is given when the server took its gold, also when
// that answer comes in a later run.
//
// Operations are records of a kind (the request that carries them) and a payload, kept under
// "goldOperations" in the save store with their account. Only the current account's are sent,
// and only with this run's login token; answers for another account change nothing shown.
//
// Play's rewards are the server's to give: a win goes as a report of its level and moves
// (reportWin), which the server replays before it pays; a skip as a report that pays its price
// and its reward in one (reportSkip). Both count in the shown balance with what the device
// expects until the server answers; the answer's best, unlocked levels and records go to the
// device's progress (ProgressSync).
//
// Visitors keep their gold on the device (LocalData::SetGold) and never come here.
// A plain singleton; the server client calls Pump every frame and hands it the answers. What it
// needs of the game (the save, the account data, the server client, the progress, the message
// line) it takes from the session it was given.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "player/GameSession.h"

class GoldLedger : public GivenSession {
public:
    enum class Answer {
        Applied,  // the server took or credited the gold
        Refused,  // the server said no (not enough gold, ...); nothing changed there
    };
    // Runs once for a paid action whose attempt still lasts when the answer comes.
    using Done = std::function<void(Answer answer, const std::string& message)>;

    struct Operation {
        std::string id;
        std::string userId;
        std::string kind;  // the request: "addGold", "consumeGold", "refundGold", "reportWin" or "reportSkip"
        std::int32_t gold = 0;  // credited, taken, the win's expected reward, the skip's price
        std::string purpose;  // reward, pack, undo, skip, hint, skin, refund
        platform::OrderedJson payload = platform::OrderedJson::object();
        // In memory only: the level attempt (0: none), whether it may already have reached
        // the server (then its answer may be a repeat), and whether its attempt ended.
        std::int64_t attempt = 0;
        bool tried = false;
        bool returning = false;
    };

    static inline const std::string WAITING_MARK = "*";
    static inline const std::string SKIN_GIVEN_LATER = "A skin bought earlier is yours now";
    static inline const std::string SKIP_GIVEN_LATER = "A skip paid earlier went through: the next level is open";

    // A ledger of its own session (null: the game's own); the session outlives it.
    explicit GoldLedger(const GameSession* session = nullptr) : GivenSession(session) {}

    static GoldLedger& GetInstance();
    // Starts over, as in a fresh process (tests).
    static void ResetInstance();

    // True while the player plays with a server account (login type 1 with a user id).
    static bool IsAccount();


    // Reads the operations of earlier runs from the save store.
    void Load();

    // A paid action: `gold` is taken from the shown balance at once; `done` follows the answer.
    // Returns the operation's id.
    std::string Spend(std::int32_t gold, const std::string& purpose, std::int64_t attempt, Done done,
                      platform::OrderedJson payload = platform::OrderedJson::object());
    // A credit (a gold pack).
    std::string Credit(std::int32_t gold, const std::string& purpose);
    // A won level: its move string (undone moves left out), the reward the device expects and
    // the level's best before this win.
    std::string ReportWin(int level, const std::string& moves, std::int32_t expectedReward, std::int32_t bestBefore);
    // For each level with a win of this account still to be reported: the best before the
    // first of them (what a merge of the progress may tell the server meanwhile).
    std::map<int, std::int32_t> BestsBeforeWaitingWins(const std::string& user) const;

    // Level attempts: ids for the puzzle screen, and the end of one (restart, another level,
    // the menu, the win).
    std::int64_t NewAttempt() { return ++lastAttempt_; }
    void EndAttempt(std::int64_t attempt);
    // An operation of this purpose (and attempt, unless 0) is waiting for its answer.
    bool Waits(const std::string& purpose, std::int64_t attempt = 0) const;
    bool WaitsForSkin(int skin) const;

    // Operations of the current account not yet answered.
    int WaitingCount() const;
    // The balance as a label shows it: marked while operations wait.
    std::string GoldText() const;
    std::vector<Operation> Operations() const { return operations_; }

    // The server's balance (login, balance request) for the current account.
    void ServerBalance(std::int32_t gold);
    // A new login: what waits is sent at once.
    void LoggedIn();

    // Sends the next operation when the server client is free. Called every frame.
    void Pump();
    // While an operation waits to be sent again later: the seconds until Pump sends it.
    std::optional<double> SecondsBeforeNextTry() const;
    // The server client's outcome for the operation in flight: answered (gold: the new
    // balance, when the reply gave one) or not answered at all (sent again later).
    // `result` is the reply's "result" object (a report's best, levels unlocked and records).
    void Answered(const std::string& id, Answer answer, std::optional<std::int32_t> gold, const std::string& message,
                  const platform::OrderedJson& result = platform::OrderedJson::object());
    void Unanswered(const std::string& id);
    // The id of the operation in flight; empty when none.
    const std::string& InFlight() const { return inFlight_; }

    // Runs after every change of the shown balance or of what waits.
    int OnChanged(std::function<void()> listener);
    void RemoveListener(int token) { listeners_.erase(token); }

    // Seconds before an operation that got no answer is sent again: doubled each time, at most.
    static constexpr double FIRST_RETRY_SECONDS = 1;
    static constexpr double LAST_RETRY_SECONDS = 30;

private:
    // Records a new operation of the current account, saves, and sends it when it can.
    std::string Add(Operation op, Done done);
    void Save();
    std::string NewId();
    Operation* Find(const std::string& id);
    void Remove(const std::string& id);
    // Shows the server balance plus what waits in LocalData::Gold (current account only).
    void Refresh();
    void Refresh(const std::string& user);
    void Apply(const Operation& op, const platform::OrderedJson& result);
    void Notify();
    std::string CurrentUser() const;

    std::vector<Operation> operations_;
    std::map<std::string, Done> done_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;
    std::string inFlight_;
    bool sendingRepeat_ = false;  // the operation in flight may have reached the server before
    std::optional<std::int32_t> serverGold_;
    std::string serverGoldUser_;
    bool needsBalance_ = false;  // a repeat's answer left the balance unsure: ask once drained
    bool resyncing_ = false;     // that balance request is on its way
    std::int64_t lastAttempt_ = 0;
    double retryDelay_ = FIRST_RETRY_SECONDS;
    double nextTry_ = 0;  // steady seconds before which nothing is sent again
};
