#pragma once
// The password screen, over the login screen: the account's e-mail address, a new password
// typed twice and the reset code that the code button has the server e-mail. Opened only by
// View_ChangePass_Open (the login screen's forgot-password button); it closes when the reset
// succeeded or with its back button.

#include <string>

#include "account/AccountScreenKeys.h"
#include "account/CodeCountdown.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"

class ViewChangePassword : public platform::Component {
public:
    static inline const std::string CODE_BUTTON_IDLE = CodeCountdown::IDLE_LABEL;
    static constexpr float CODE_COOL_DOWN = CodeCountdown::SECONDS;
    static constexpr float PASS_INFO_SECONDS = 3;

    platform::InputField* textAcc = nullptr;
    platform::InputField* textPass = nullptr;
    platform::InputField* textPassCor = nullptr;
    platform::InputField* textCode = nullptr;
    platform::Button* buttonPassInfo = nullptr;
    platform::GameObject* textPassInfo = nullptr;  // the password hint, shown for 3 seconds
    platform::Button* buttonCode = nullptr;
    platform::Label* textButtonCode = nullptr;
    float timeButtonCodeCD = 0;
    platform::Button* buttonBack = nullptr;
    platform::Button* buttonEnter = nullptr;

    AccountScreenKeys keys;

    void ClickPassInfo();
    void HidePassInfo();
    void ClickCode();
    void ClickBack();
    void ClickEnter();
    void InitData();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void Open();
    void Close();

    bool wasOnTop_ = false;
};
