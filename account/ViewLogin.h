#pragma once
// The login screen, the first thing the player sees in the game scene: log in to a server
// account, play as a visitor with an account made on this device, or go on to the
// registration and password screens. It fills in the remembered credentials and opens the
// registration screen by itself when nothing is stored. When the player is in, it closes and
// the main menu behind it takes over.
//
// While it is open the menu's focus hand is put away, so that its keys cannot walk or press
// the covered menu; the screen has its own key navigation (AccountScreenKeys) instead.

#include <array>
#include <string>

#include "account/AccountRequestWait.h"
#include "account/AccountScreenKeys.h"
#include "account/CodeCountdown.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"

class HandController;

class ViewLogin : public platform::Component {
public:
    static inline const std::string CODE_BUTTON_IDLE = CodeCountdown::IDLE_LABEL;
    static constexpr float CODE_COOL_DOWN = CodeCountdown::SECONDS;
    static inline const std::string LOGIN_WAITS = "Logging in, waiting for the server... (Back: stop waiting)";
    static inline const std::string LOGIN_LEFT = AccountRequestWait::LEFT;
    static inline const std::string LOGIN_BUSY = AccountRequestWait::BUSY;

    platform::InputField* textAcc = nullptr;
    platform::InputField* textPass = nullptr;
    platform::InputField* textCode = nullptr;  // cleared at start, never read
    platform::Label* textUserId = nullptr;
    platform::Button* buttonRemember = nullptr;
    std::array<platform::SpriteId, 2> spriteBtnRemember{-1, -1};  // 0 = not remembering, 1 = remembering
    platform::Button* buttonForgot = nullptr;
    platform::Button* buttonCode = nullptr;
    platform::Label* textButtonCode = nullptr;
    float timeButtonCodeCD = 0;
    platform::Button* buttonRegister = nullptr;
    platform::Button* buttonLogin = nullptr;
    platform::Button* buttonLoginVisitor = nullptr;
    platform::GameObject* transVisitorPanel = nullptr;
    platform::Label* textVisitorAcc = nullptr;
    platform::Label* textVisitorPass = nullptr;
    platform::Button* buttonVisitorClose = nullptr;

    // The domain of generated visitor accounts (a setting); must pass the e-mail check.
    std::string visitorDomain = "crateline.test";
    // Keys of the screen itself and of the visitor panel over it.
    AccountScreenKeys keys;
    AccountScreenKeys visitorKeys;

    void ClickRemember();
    void ClickForgot();
    void ClickCode();
    void ClickRegister();
    // The session it works in: its requests, the account data, the save, the ledger and the
    // message line (null: the game's own).
    void UseSession(const GameSession* session) { loginWait_.UseSession(session); }

    void ClickLogin();
    void ClickLoginVisitor();
    void ClickVisitorClose();
    // Clears the screen.
    void InitData();
    // Closes the screen and hands over to the menu.
    void Hide();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    const GameSession& Session() const { return loginWait_.Session(); }
    void OnRegisterSuccess();
    void OnLoginSuccess();
    void OnResetPasswordSuccess();
    void ShowRememberState();
    // The menu's focus hand is put away while the screen is open and brought back by Hide.
    void PutAwayMenuHand();
    void BringBackMenuHand();

    platform::Ref<HandController> menuHand_;
    bool menuHandWasActive_ = false;
    bool wasOnTop_ = false;
    // A login on its way: its button takes no second press; Back (Escape), or going on to
    // another account screen, stops waiting, and its answer then changes nothing.
    AccountRequestWait loginWait_;
};
