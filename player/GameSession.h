#pragma once
// What the code under the screens takes from the game instead of reaching for singletons: the
// save data and its stores, the gold ledger, the progress on the account, the server client,
// the account data, the message line and the worn skin.
//
// The program builds one with the game scene and hands it to the server client, the gold
// ledger and the progress; a test builds its own from objects of its own. Whatever a session
// is not given is the game's own, looked up at each use: the singleton of its class, or the
// scene object registered under it (so a session stays right when the game starts over).

#include <functional>
#include <string>

class DataLogin;
class GoldLedger;
class LocalData;
class NetClient;
class ProgressSync;

namespace platform {
class CredentialStore;
class KeyValueStore;
}  // namespace platform

class GameSession {
public:
    // The message line: a text and how long it stays, in seconds.
    using MessageLine = std::function<void(const std::string& text, float seconds)>;
    // Where the board takes the worn skin from (the game's own: the puzzle's selection).
    using SkinWorn = std::function<void(int skin)>;

    LocalData* save = nullptr;
    platform::KeyValueStore* store = nullptr;
    platform::CredentialStore* credentials = nullptr;
    GoldLedger* gold = nullptr;
    ProgressSync* progress = nullptr;
    NetClient* server = nullptr;
    DataLogin* account = nullptr;
    MessageLine messages;
    SkinWorn skinWorn;

    LocalData& Save() const;
    // Null when the game runs without a save store.
    platform::KeyValueStore* Store() const;
    // The protected store of the account's password; null without one.
    platform::CredentialStore* Credentials() const;
    // Writes the store; when it cannot, says so on the message line and returns false.
    bool Flush() const;
    GoldLedger& Gold() const;
    ProgressSync& Progress() const;
    // Null before the scene has built them.
    NetClient* Server() const;
    DataLogin* Account() const;
    // Seconds 0: the line's own time.
    void Say(const std::string& text, float seconds = 0) const;
    // The skin the player wears now, 0 to 2.
    void Wear(int skin) const;

    // The user id while the player plays with a server account (login type 1), else empty.
    std::string AccountUser() const;

    // A session given nothing: everything is the game's own.
    static const GameSession& Game();
};

// A hold on the session an object is given (UseSession, when the scene is built); before
// that, and where none is given, the game's own.
class GivenSession {
public:
    explicit GivenSession(const GameSession* session = nullptr) : session_(session) {}
    void UseSession(const GameSession* session) { session_ = session; }
    // Null: the game's own.
    const GameSession* UsedSession() const { return session_; }
    const GameSession& Session() const { return session_ ? *session_ : GameSession::Game(); }

private:
    const GameSession* session_ = nullptr;
};
