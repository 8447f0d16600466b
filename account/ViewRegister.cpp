#include "account/ViewRegister.h"

#include "account/AccountInput.h"
#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "account/EventName.h"
#include "account/NetClient.h"
#include "player/LocalData.h"
#include "player/Utils.h"

void ViewRegister::Start() {
    // The registry outlives the scene: a handler finds out when its screen is gone.
    platform::Ref<ViewRegister> self = this;
    EventManage& events = EventManage::Instance();
    events.On(EventName::Net_Register_Success, [self](const EventManage::Arguments&) -> std::any {
        if (ViewRegister* screen = self.get()) screen->Close();
        return {};
    });
    events.On(EventName::View_Register_Open, [self](const EventManage::Arguments&) -> std::any {
        if (ViewRegister* screen = self.get()) {
            screen->Open();
            screen->InitData();
        }
        return {};
    });
    events.On(EventName::Net_GetCode_Success, [self](const EventManage::Arguments&) -> std::any {
        if (ViewRegister* screen = self.get()) screen->timeButtonCodeCD = CODE_COOL_DOWN;
        return {};
    });

    StartForm();
    buttonRegister->onClick.AddListener([this] { ClickRegister(); });
    buttonLogin->onClick.AddListener([this] { ClickLogin(); });
    InitData();

    const DataLogin* account = Session().Account();
    const LocalData& saved = Session().Save();
    if (account && account->HasStoredSignIn(saved.visitorAcc, saved.visitorPass)) Close();
}

void ViewRegister::InitData() {
    Utils::Log("初始化注册页面");
    ClearForm();
}

void ViewRegister::RequestCode() {
    DataLogin* account = Session().Account();
    if (!account || !Ready()) return;
    account->userAccount = textAcc->text();
    SendAndWait(NetClient::connectState::GetCode, buttonCode, CODE_WAITS);
}

void ViewRegister::ClickRegister() {
    Utils::Log("点击注册按钮");
    if (const std::string* refusal = AccountInput::Check(textAcc->text(), textPass->text(), textPassCor->text(),
                                                         textCode->text())) {
        Session().Say(*refusal);
        return;
    }
    Utils::Log("注册账号:" + textAcc->text());
    DataLogin* account = Session().Account();
    if (!account || !Ready()) return;
    account->userAccount = textAcc->text();
    account->userPasswrod = textPass->text();
    account->code = textCode->text();
    SendAndWait(NetClient::connectState::Register, buttonRegister, REGISTER_WAITS);
}

void ViewRegister::ClickLogin() { Close(); }

std::string ViewRegister::CodeCaption(int seconds) const {
    const std::string code = Session().Account() ? Session().Account()->code : std::string();
    return code + "  <" + std::to_string(seconds) + "S>";
}
