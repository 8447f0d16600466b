#pragma once
// The paid actions of the puzzle screen (undo, skip, hint) in one level attempt. A visitor
// pays from the device at once; an account holder's payment is an operation of the session's
// gold ledger bound to the attempt, and its action follows the server's answer: an answer
// that comes while the screen is paused waits until play goes on (Resume); after the attempt
// ended it never comes, and the gold comes back. One payment of each kind at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/json/Json.h"
#include "player/GameSession.h"

class GoldLedger;

class PaidActions : public GivenSession {
public:
    // What the screen is told: the gold is short (with the panel's text), the balance or a
    // payment on its way changed; and whether it is paused now.
    struct Screen {
        std::function<void(const std::string& text)> goldShort;
        std::function<void()> changed;
        std::function<bool()> paused;
    };

    explicit PaidActions(Screen screen);
    ~PaidActions();
    PaidActions(const PaidActions&) = delete;
    PaidActions& operator=(const PaidActions&) = delete;

    // Tells the screen of every change of the ledger's gold until Stop.
    void Listen();
    // The screen goes: nothing more is told or given to it, neither the ledger's changes nor
    // the answers on their way.
    void Stop();

    // Pays `price` for `purpose` in this attempt, then runs `give`. False when the gold is
    // short (the screen is told, with `visitorShortText` for a visitor) or the same action's
    // payment is on its way. `refused` runs when the server refuses; `payload` goes with the
    // payment (a skip's level).
    bool Pay(const std::string& purpose, std::int32_t price, const std::string& visitorShortText,
             std::function<void()> give, std::function<void()> refused = {},
             platform::OrderedJson payload = platform::OrderedJson::object());
    bool OnItsWay(const std::string& purpose) const;
    // Ends the attempt (nothing it waits for is given; its gold comes back) and begins the next.
    void NewAttempt();
    // Play goes on: the actions paid while paused are given.
    void Resume();

    bool Account() const;
    std::int32_t Gold() const;
    std::string GoldText() const;

private:
    void Unlisten();
    struct Core;
    std::shared_ptr<Core> core_;  // what a late answer finds, if the screen still lives
    GoldLedger* listened_ = nullptr;
    int listener_ = 0;
    std::int64_t attempt_ = 0;
};
