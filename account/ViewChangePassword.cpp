#include "account/ViewChangePassword.h"

#include "account/AccountInput.h"
#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "account/EventName.h"
#include "account/NetClient.h"
#include "player/Utils.h"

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

    StartForm();
    buttonBack->onClick.AddListener([this] { ClickBack(); });
    buttonEnter->onClick.AddListener([this] { ClickEnter(); });
    InitData();
    Close();
}

void ViewChangePassword::InitData() {
    Utils::Log("初始化忘记密码页面");
    ClearForm();
}

void ViewChangePassword::RequestCode() {
    Utils::Log("找回密码 发送邮箱:" + textAcc->text());
    DataLogin* account = Session().Account();
    if (!account || !Ready()) return;
    account->CurAccount = textAcc->text();
    SendAndWait(NetClient::connectState::RetrievePassword, buttonCode, CODE_WAITS);
}

void ViewChangePassword::ClickEnter() {
    if (const std::string* refusal = AccountInput::Check(textAcc->text(), textPass->text(), textPassCor->text(),
                                                         textCode->text())) {
        Session().Say(*refusal);
        return;
    }
    Utils::Log("修改密码:" + textAcc->text());
    DataLogin* account = Session().Account();
    if (!account || !Ready()) return;
    account->CurAccount = textAcc->text();
    account->CurPassword = textPass->text();
    account->CurCode = textCode->text();
    SendAndWait(NetClient::connectState::ResetPassword, buttonEnter, RESET_WAITS);
}

void ViewChangePassword::ClickBack() { Close(); }

std::string ViewChangePassword::CodeCaption(int seconds) const { return std::to_string(seconds) + "S"; }
