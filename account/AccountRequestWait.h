#pragma once
// A request to the game server that an account screen waits on (a login, a registration, a
// code, a password reset). While it is on its way the message line says so, the button that
// sent it takes no second press, and Back stops waiting: the answer then changes nothing
// (DataLogin::choice). A request asked for while another is on its way is not sent; the
// player is told to try again. The server client, the account data and the message line are
// those of the session it was given.

#include <cstdint>
#include <string>

#include "account/NetClient.h"
#include "platform/engine/ui/Button.h"
#include "player/GameSession.h"

class AccountRequestWait : public GivenSession {
public:
    static inline const std::string LEFT = "Stopped waiting for the server";
    static inline const std::string BUSY = "The server is still answering; try again in a moment";


    // False, with the busy message, when a request is still on its way; nothing may be sent.
    bool Ready() const;
    // Sends a request of this kind for `button` and waits on it, saying `waitingText`. False
    // when nothing was sent: this wait or another request is still on its way.
    bool Send(NetClient::connectState state, platform::Button* button, const std::string& waitingText);
    // Once a frame: ends the wait when its answer has come, and keeps saying that it waits.
    void Update();
    // Back, another choice or the screen closing: stops waiting. False when nothing waited.
    bool Leave();
    // The answer has been handled: the wait ends without a word.
    void End();
    bool Waits() const { return waits_; }
    // The session it works in.

private:

    platform::Button* button_ = nullptr;
    std::string waitingText_;
    std::uint64_t request_ = 0;
    bool waits_ = false;
};
