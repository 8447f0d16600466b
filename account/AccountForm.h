#pragma once
// The form that the registration and password screens share, over the login screen: an
// e-mail address, a password typed twice with its hint button, and a code field beside the
// button that has the server send a code, with its cool-down; the focus hand's keys; opening
// and closing; the wait for the server's answer (AccountRequestWait), which Back or closing
// the screen leaves. Each screen adds its own two buttons, its requests and its events.

#include <string>

#include "account/AccountRequestWait.h"
#include "account/AccountScreenKeys.h"
#include "account/CodeCountdown.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"

class AccountForm : public platform::Component {
public:
    static inline const std::string CODE_BUTTON_IDLE = CodeCountdown::IDLE_LABEL;
    static constexpr float CODE_COOL_DOWN = CodeCountdown::SECONDS;
    static constexpr float PASS_INFO_SECONDS = 3;
    static inline const std::string CODE_WAITS = "Asking for a code, waiting for the server... (Back: stop waiting)";

    platform::InputField* textAcc = nullptr;
    platform::InputField* textPass = nullptr;
    platform::InputField* textPassCor = nullptr;
    platform::InputField* textCode = nullptr;
    platform::Button* buttonPassInfo = nullptr;
    platform::GameObject* textPassInfo = nullptr;  // the password hint, shown for 3 seconds
    platform::Button* buttonCode = nullptr;
    platform::Label* textButtonCode = nullptr;
    float timeButtonCodeCD = 0;

    AccountScreenKeys keys;

    // The session it works in: its requests, the account data, the save and the message line
    // (null: the game's own).
    void UseSession(const GameSession* session) { wait_.UseSession(session); }

    void ClickPassInfo();
    void HidePassInfo();
    // Asks for a code unless the cool-down runs or the address is no e-mail address.
    void ClickCode();

protected:
    const GameSession& Session() const { return wait_.Session(); }
    // Wires the hint and code buttons and the focus marker; the screen's Start calls it.
    void StartForm();
    // Empties the fields, hides the hint, ends the cool-down and gives the focus back.
    void ClearForm();
    void Open();
    void Close();

    // The screen's own code request, for a valid address.
    virtual void RequestCode() = 0;
    // Sends a request and waits on it (see AccountRequestWait); `Ready` first, before the
    // request's values are put in place.
    bool Ready() const { return wait_.Ready(); }
    bool SendAndWait(NetClient::connectState state, platform::Button* button, const std::string& waitingText) {
        return wait_.Send(state, button, waitingText);
    }
    // The code button's caption while the cool-down runs.
    virtual std::string CodeCaption(int seconds) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    bool wasOnTop_ = false;
    AccountRequestWait wait_;
};
