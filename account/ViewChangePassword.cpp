#include "account/ViewChangePassword.h"

#include "account/AccountInput.h"
#include "account/DataLogin.h"
#include "account/DataTips.h"
#include "account/EventManage.h"
#include "account/EventName.h"
#include "account/NetClient.h"
#include "account/TavrinnetRegex.h"
#include "platform/engine/Engine.h"
#include "player/Utils.h"

using TavrinCommonSupport::TavrinnetRegex;

void ViewChangePassword::Start() {
    // The registry outlives the scene: a handler finds out when its screen is gone.
    platform::Ref<ViewChangePassword> self = this;
    EventManage& events = EventManage::Instance();
    events.On(EventName::Net_ResetPassword_Success, [self](const EventManage::Arguments&) -> std::any {
        if (ViewChangePassword* screen = self.get()) screen->Close();
        return {};
    });
    events.On(EventName::View_ChangePass_Open, [self](const EventManage::Arguments&) -> std::any {
        if (ViewChangePassword* screen = self.get()) {
            Utils::Log("event密码忘记页面打开");
            screen->Open();
            screen->InitData();
        }
        return {};
    });
    events.On(EventName::Net_RetrievePassword_Success, [self](const EventManage::Arguments&) -> std::any {
        if (ViewChangePassword* screen = self.get()) {
            Utils::Log("event邮件发送成功");
            screen->timeButtonCodeCD = CODE_COOL_DOWN;
        }
        return {};
    });

    buttonPassInfo->onClick.AddListener([this] { ClickPassInfo(); });
    buttonCode->onClick.AddListener([this] { ClickCode(); });
    buttonBack->onClick.AddListener([this] { ClickBack(); });
    buttonEnter->onClick.AddListener([this] { ClickEnter(); });

    keys.StartMarker();
    InitData();
    Close();
}

void ViewChangePassword::InitData() {
    Utils::Log("初始化忘记密码页面");
    textPassInfo->SetActive(false);
    textAcc->SetText("");
    textPass->SetText("");
    textPassCor->SetText("");
    textCode->SetText("");
    textButtonCode->text = CODE_BUTTON_IDLE;
    timeButtonCodeCD = 0;
    // The first item takes the focus in the next frame in which the screen is on top.
    keys.ResetFocus();
    wasOnTop_ = false;
}

void ViewChangePassword::OnEnable() { AccountScreenKeys::ScreenOpened(this); }

void ViewChangePassword::OnDisable() {
    AccountScreenKeys::ScreenClosed(this);
    wasOnTop_ = false;
}

void ViewChangePassword::OnDestroy() { AccountScreenKeys::ScreenClosed(this); }

void ViewChangePassword::Open() { gameObject().SetActive(true); }

void ViewChangePassword::Close() { gameObject().SetActive(false); }

void ViewChangePassword::ClickPassInfo() {
    textPassInfo->SetActive(true);
    Invoke("HidePassInfo", PASS_INFO_SECONDS, [this] { HidePassInfo(); });
}

void ViewChangePassword::HidePassInfo() { textPassInfo->SetActive(false); }

void ViewChangePassword::ClickCode() {
    if (timeButtonCodeCD > 0) return;
    if (!TavrinnetRegex::IsEmail(textAcc->text())) {
        AccountInput::ShowTip(DataTips::Email_Wrong);
        return;
    }
    Utils::Log("找回密码 发送邮箱:" + textAcc->text());
    DataLogin* account = DataLogin::instance;
    if (!account || !NetClient::instance) return;
    account->CurAccount = textAcc->text();
    NetClient::instance->Client(NetClient::connectState::RetrievePassword);
}

void ViewChangePassword::ClickEnter() {
    if (const std::string* refusal = AccountInput::Check(textAcc->text(), textPass->text(), textPassCor->text(),
                                                         textCode->text())) {
        AccountInput::ShowTip(*refusal);
        return;
    }
    Utils::Log("修改密码:" + textAcc->text());
    DataLogin* account = DataLogin::instance;
    if (!account || !NetClient::instance) return;
    account->CurAccount = textAcc->text();
    account->CurPassword = textPass->text();
    account->CurCode = textCode->text();
    NetClient::instance->Client(NetClient::connectState::ResetPassword);
}

void ViewChangePassword::ClickBack() { Close(); }

void ViewChangePassword::Update(float dt) {
    CodeCountdown::Step(timeButtonCodeCD, dt, *textButtonCode,
                        [](int seconds) { return std::to_string(seconds) + "S"; });

    keys.UpdateWhenOnTop(this, wasOnTop_, input(), engine().eventSystem());
}
