#pragma once
// The registration screen, over the login screen: an e-mail address, a password typed twice
// and the verification code that the code button asks the server to send. It opens by itself
// when no credentials are stored, and on View_Register_Open; it closes when the registration
// succeeded or with its back-to-login button.

#include <string>

#include "account/AccountScreenKeys.h"
#include "account/CodeCountdown.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"

class ViewRegister : public platform::Component {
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
    platform::Button* buttonRegister = nullptr;
    platform::Button* buttonLogin = nullptr;

    AccountScreenKeys keys;

    void ClickPassInfo();
    void HidePassInfo();
    void ClickCode();
    void ClickRegister();
    void ClickLogin();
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
