#include "account/ViewRegister.h"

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

    buttonPassInfo->onClick.AddListener([this] { ClickPassInfo(); });
    buttonCode->onClick.AddListener([this] { ClickCode(); });
    buttonRegister->onClick.AddListener([this] { ClickRegister(); });
    buttonLogin->onClick.AddListener([this] { ClickLogin(); });

    keys.StartMarker();
    InitData();

    const DataLogin* account = DataLogin::instance;
    if (account && !account->userAccount.empty() && !account->userPasswrod.empty()) Close();
}

void ViewRegister::InitData() {
    Utils::Log("初始化注册页面");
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

void ViewRegister::OnEnable() { AccountScreenKeys::ScreenOpened(this); }

void ViewRegister::OnDisable() {
    AccountScreenKeys::ScreenClosed(this);
    wasOnTop_ = false;
}

void ViewRegister::OnDestroy() { AccountScreenKeys::ScreenClosed(this); }

void ViewRegister::Open() { gameObject().SetActive(true); }

void ViewRegister::Close() { gameObject().SetActive(false); }

void ViewRegister::ClickPassInfo() {
    textPassInfo->SetActive(true);
    Invoke("HidePassInfo", PASS_INFO_SECONDS, [this] { HidePassInfo(); });
}

void ViewRegister::HidePassInfo() { textPassInfo->SetActive(false); }

void ViewRegister::ClickCode() {
    if (timeButtonCodeCD > 0) return;
    if (!TavrinnetRegex::IsEmail(textAcc->text())) {
        AccountInput::ShowTip(DataTips::Email_Wrong);
        return;
    }
    DataLogin* account = DataLogin::instance;
    if (!account || !NetClient::instance) return;
    account->userAccount = textAcc->text();
    NetClient::instance->Client(NetClient::connectState::GetCode);
}

void ViewRegister::ClickRegister() {
    Utils::Log("点击注册按钮");
    if (const std::string* refusal = AccountInput::Check(textAcc->text(), textPass->text(), textPassCor->text(),
                                                         textCode->text())) {
        AccountInput::ShowTip(*refusal);
        return;
    }
    Utils::Log("注册账号:" + textAcc->text());
    DataLogin* account = DataLogin::instance;
    if (!account || !NetClient::instance) return;
    account->userAccount = textAcc->text();
    account->userPasswrod = textPass->text();
    account->code = textCode->text();
    NetClient::instance->Client(NetClient::connectState::Register);
}

void ViewRegister::ClickLogin() { Close(); }

void ViewRegister::Update(float dt) {
    // The label leads with the code text of the last code reply.
    CodeCountdown::Step(timeButtonCodeCD, dt, *textButtonCode, [](int seconds) {
        const std::string code = DataLogin::instance ? DataLogin::instance->code : std::string();
        return code + "  <" + std::to_string(seconds) + "S>";
    });

    keys.UpdateWhenOnTop(this, wasOnTop_, input(), engine().eventSystem());
}
