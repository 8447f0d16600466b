#include "account/ViewLogin.h"

#include "account/AccountInput.h"
#include "account/DataLogin.h"
#include "account/DataTips.h"
#include "account/EventManage.h"
#include "account/EventName.h"
#include "account/NetClient.h"
#include "account/TavrinnetRegex.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Image.h"
#include "player/AndroidADAPI.h"
#include "player/AudioManager.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "player/Utils.h"
#include "screens/HandController.h"
#include "screens/ViewController.h"
#include "screens/ViewMenu.h"

using TavrinCommonSupport::TavrinnetRegex;

namespace {

constexpr std::uint8_t kVisitorTextLength = 8;

}  // namespace

void ViewLogin::Start() {
    // The registry outlives the scene: a handler finds out when its screen is gone.
    platform::Ref<ViewLogin> self = this;
    EventManage& events = EventManage::Instance();
    events.On(EventName::Net_Register_Success, [self](const EventManage::Arguments&) -> std::any {
        if (ViewLogin* login = self.get()) login->OnRegisterSuccess();
        return {};
    });
    events.On(EventName::Net_Login_Success, [self](const EventManage::Arguments&) -> std::any {
        if (ViewLogin* login = self.get()) login->OnLoginSuccess();
        return {};
    });
    events.On(EventName::Net_ResetPassword_Success, [self](const EventManage::Arguments&) -> std::any {
        if (ViewLogin* login = self.get()) login->OnResetPasswordSuccess();
        return {};
    });

    buttonRemember->onClick.AddListener([this] { ClickRemember(); });
    buttonForgot->onClick.AddListener([this] { ClickForgot(); });
    buttonCode->onClick.AddListener([this] { ClickCode(); });
    buttonRegister->onClick.AddListener([this] { ClickRegister(); });
    buttonLogin->onClick.AddListener([this] { ClickLogin(); });
    buttonLoginVisitor->onClick.AddListener([this] { ClickLoginVisitor(); });
    buttonVisitorClose->onClick.AddListener([this] { ClickVisitorClose(); });

    InitData();
    ShowRememberState();

    PutAwayMenuHand();
    keys.stopWaiting = [this] { return loginWait_.Leave(); };
    keys.StartMarker();
    visitorKeys.StartMarker();

    DataLogin* account = Session().Account();
    const LocalData& saved = Session().Save();
    if (account && account->HasStoredSignIn(saved.visitorAcc, saved.visitorPass)) {
        if (account->userDataRemember == 1) {
            Utils::Log(std::to_string(account->LoginType) + "login type");
            if (account->LoginType == 0) {
                textAcc->SetText(saved.visitorAcc);
                textPass->SetText(saved.visitorPass);
            } else if (account->LoginType == 1) {
                textAcc->SetText(account->userAccount);
                textPass->SetText(account->userPasswrod);
            }
        }
    } else {
        Utils::Log("本地没有账号/密码数据，打开注册页面让玩家注册");
        EventManage::Instance().Event(EventName::View_Register_Open);
    }
}

void ViewLogin::InitData() {
    Utils::Log("初始化登陆页面");
    textAcc->SetText("");
    textPass->SetText("");
    textCode->SetText("");
    textUserId->text = "";
    textButtonCode->text = CODE_BUTTON_IDLE;
    transVisitorPanel->SetActive(false);
    if (keys.marker) keys.marker->SetActive(true);
}

// Opening or closing the screen ends the presses under way: they belong to the screen below.
void ViewLogin::OnEnable() {
    engine().EndPresses();
    AccountScreenKeys::ScreenOpened(this);
}

void ViewLogin::OnDisable() {
    engine().EndPresses();
    AccountScreenKeys::ScreenClosed(this);
    wasOnTop_ = false;
}

void ViewLogin::OnDestroy() { AccountScreenKeys::ScreenClosed(this); }

void ViewLogin::Update(float dt) {
    CodeCountdown::Step(timeButtonCodeCD, dt, *textButtonCode,
                        [](int seconds) { return std::to_string(seconds) + "S"; });

    loginWait_.Update();

    AccountScreenKeys& active = transVisitorPanel->activeSelf() ? visitorKeys : keys;
    active.UpdateWhenOnTop(this, wasOnTop_, input(), engine().eventSystem());
}

void ViewLogin::ClickRemember() {
    DataLogin* account = Session().Account();
    if (!account) return;
    account->userDataRemember = account->userDataRemember != 1 ? 1 : 0;
    ShowRememberState();
}

void ViewLogin::ShowRememberState() {
    const DataLogin* account = Session().Account();
    // Any stored value other than 1 means "do not remember".
    const size_t index = account && account->userDataRemember == 1 ? 1 : 0;
    if (auto* image = buttonRemember->GetComponent<platform::Image>()) image->sprite = spriteBtnRemember[index];
}

void ViewLogin::ClickForgot() {
    Utils::Log("忘记密码按钮");
    loginWait_.Leave();
    EventManage::Instance().Event(EventName::View_ChangePass_Open);
}

void ViewLogin::ClickRegister() {
    Utils::Log("点击注册按钮");
    loginWait_.Leave();
    EventManage::Instance().Event(EventName::View_Register_Open);
}

void ViewLogin::ClickCode() {
    if (timeButtonCodeCD > 0) return;
    Utils::Log("获得验证码:" + textAcc->text());
    timeButtonCodeCD = CODE_COOL_DOWN;
}

void ViewLogin::ClickLogin() {
    Utils::Log("点击登陆按钮");
    if (!TavrinnetRegex::IsEmail(textAcc->text())) {
        Session().Say(DataTips::Email_Wrong);
        return;
    }
    if (AccountInput::Utf16Length(textPass->text()) < AccountInput::PASSWORD_MIN_LENGTH) {
        Session().Say(DataTips::Pass_Length_Shot);
        return;
    }
    DataLogin* account = Session().Account();
    if (!account || !loginWait_.Ready()) return;
    account->CurAccount = textAcc->text();
    account->CurPassword = textPass->text();
    // A new choice: the answer of an earlier login no longer counts.
    ++account->choice;
    loginWait_.Send(NetClient::connectState::Login, buttonLogin, LOGIN_WAITS);
}

void ViewLogin::OnLoginSuccess() {
    loginWait_.End();
    DataLogin* account = Session().Account();
    if (!account) return;
    account->userAccount = textAcc->text();
    account->userPasswrod = textPass->text();
    account->LoginType = 1;
    account->SaveLocalUserData();
    Session().Gold().LoggedIn();
    Hide();
}

void ViewLogin::OnRegisterSuccess() {
    DataLogin* account = Session().Account();
    if (!account) return;
    textAcc->SetText(account->userAccount);
    textPass->SetText(account->userPasswrod);
    textUserId->text = "UserId:" + account->userID;
    account->SaveLocalUserData();
}

void ViewLogin::OnResetPasswordSuccess() {
    DataLogin* account = Session().Account();
    if (!account) return;
    textAcc->SetText(account->CurAccount);
    textPass->SetText(account->CurPassword);
    textUserId->text = "UserId:" + account->userID;
    account->userAccount = account->CurAccount;
    account->userPasswrod = account->CurPassword;
    account->LoginType = 1;
    account->SaveLocalUserData();
}

void ViewLogin::ClickLoginVisitor() {
    Utils::Log("点击游客登陆按钮");
    LocalData& data = Session().Save();
    DataLogin* account = Session().Account();
    // The visitor's choice wins over a login still on its way.
    if (account) ++account->choice;
    loginWait_.End();
    if (data.visitorAcc.empty()) {
        textAcc->SetText(Utils::GetRanomStr(kVisitorTextLength) + ".@" + visitorDomain);
        textPass->SetText(Utils::GetRanomStr(kVisitorTextLength));
        data.visitorAcc = textAcc->text();
        data.visitorPass = textPass->text();
        textVisitorAcc->text = "Account:" + data.visitorAcc;
        textVisitorPass->text = "Password:" + data.visitorPass;
        engine().EndPresses();
        transVisitorPanel->SetActive(true);
        // One hand at a time: the panel's own, not the login screen's beneath it.
        if (keys.marker) keys.marker->SetActive(false);
        visitorKeys.FocusFirst(engine().eventSystem());
        if (account) {
            account->LoginType = 0;
            account->SaveLocalUserData();
        }
        data.SaveLocalData();
        data.PlayAsVisitor();
        return;
    }
    if (account) {
        account->LoginType = 0;
        account->SaveLocalUserData();
    }
    data.SaveLocalData();
    data.PlayAsVisitor();
    Hide();
}

void ViewLogin::ClickVisitorClose() {
    if (DataLogin* account = Session().Account()) {
        account->LoginType = 0;
        ++account->choice;
    }
    transVisitorPanel->SetActive(false);
    if (keys.marker) keys.marker->SetActive(true);
    Hide();
}

void ViewLogin::Hide() {
    gameObject().SetActive(false);
    BringBackMenuHand();
    if (AudioManager* audio = AudioManager::instance) audio->SetSoundState(1);
    if (ViewController* controller = ViewController::GetInstance(); controller && controller->startMenu)
        controller->startMenu->InitUseId();
    if (AndroidADAPI::instance) AndroidADAPI::instance->ShowBanner();
}

void ViewLogin::PutAwayMenuHand() {
    ViewController* controller = ViewController::GetInstance();
    if (!controller || !controller->hand) return;
    menuHand_ = controller->hand;
    menuHandWasActive_ = controller->hand->gameObject().activeSelf();
    controller->hand->gameObject().SetActive(false);
}

void ViewLogin::BringBackMenuHand() {
    HandController* hand = menuHand_.get();
    if (!hand) return;
    menuHand_ = {};
    hand->gameObject().SetActive(menuHandWasActive_);
    // Back on the menu's start button.
    if (menuHandWasActive_) hand->InitHandIndex();
}
