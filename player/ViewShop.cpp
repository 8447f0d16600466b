#include "player/ViewShop.h"

#include <charconv>
#include <string>

#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "account/EventName.h"
#include "account/NetClient.h"
#include "platform/json/Json.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "platform/log/DebugLog.h"
#include "player/AndroidADAPI.h"
#include "player/AudioManager.h"
#include "player/GoldLedger.h"
#include "player/LanguageData.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"
#include "puzzle/ViewGame.h"
#include "puzzle/core/Prices.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

namespace {

void playSound(int id) {
    if (AudioManager::instance) AudioManager::instance->PlaySound(id);
}

void showTips(const std::string& text) {
    if (ViewController* controller = ViewController::GetInstance())
        controller->ShowOrHideUI(UIStep::TipsPanel, true, text, 0);
}

void setSprite(platform::Button* button, platform::SpriteId sprite) {
    if (!button) return;
    if (auto* image = button->gameObject().GetComponent<platform::Image>()) image->sprite = sprite;
}

// The server's refusal of a purchase: its own words unless it is about the balance.
std::string refusalText(const std::string& message) {
    return message.empty() || message.find("gold") != std::string::npos ? LanguageData::GOLD_NOT_ENOUTH : message;
}

}  // namespace

void ViewShop::Start() {
    buttonBack->onClick.AddListener([this] { ClickBack(); });
    buttonTypePlayer->onClick.AddListener([this] { ClickTypePlayer(); });
    buttonTypeGold->onClick.AddListener([this] { ClickTypeGold(); });
    buttonP0->onClick.AddListener([this] { ClickPlayer(0); });
    buttonP1->onClick.AddListener([this] { ClickPlayer(1); });
    buttonP2->onClick.AddListener([this] { ClickPlayer(2); });
    buttonG0->onClick.AddListener([this] { ClickGold(0); });
    buttonG1->onClick.AddListener([this] { ClickGold(1); });
    buttonG2->onClick.AddListener([this] { ClickGold(2); });
    buttonRefrush->onClick.AddListener([this] { ClickRefrush(); });

    // A purchase of an account holder completes through GoldLedger's answer, not an event.
    platform::Ref<ViewShop> self = this;
    EventManage::Instance().On(EventName::Net_GetCode_Success, [self](const EventManage::Arguments&) {
        if (self) self->ShowGold();
        return std::any();
    });
    ledgerListener_ = Session().Gold().OnChanged([this] {
        ShowGold();
        ShowBusyButtons();
    });
}

void ViewShop::OnDestroy() {
    if (ledgerListener_) Session().Gold().RemoveListener(ledgerListener_);
}

void ViewShop::ShowGold() {
    if (textGold) textGold->text = Session().Gold().GoldText();
}

void ViewShop::ShowBusyButtons() {
    const GoldLedger& ledger = Session().Gold();
    const std::array<platform::Button*, 3> buttons{buttonP0, buttonP1, buttonP2};
    for (std::size_t skin = 0; skin < buttons.size(); ++skin)
        if (buttons[skin]) buttons[skin]->interactable = !ledger.WaitsForSkin(static_cast<int>(skin));
}

void ViewShop::InitData(int _type) {
    ShowGold();
    ShowBusyButtons();
    InitType(_type);
}

void ViewShop::InitType(int value) {
    type = value;
    if (value == 0) {
        setSprite(buttonTypePlayer, spriteBtnP[0]);
        setSprite(buttonTypeGold, spriteBtnG[1]);
        objPlayer->SetActive(true);
        objGold->SetActive(false);
        InitButtonState();
    } else if (value == 1) {
        setSprite(buttonTypePlayer, spriteBtnP[1]);
        setSprite(buttonTypeGold, spriteBtnG[0]);
        objPlayer->SetActive(false);
        objGold->SetActive(true);
        if (objNotSold) objNotSold->SetActive(!AndroidADAPI::activity);
    }
    curScrollIndex = 0;
}

void ViewShop::InitButtonState() {
    const LocalData& data = Session().Save();
    const std::array<const std::array<platform::GameObject*, 3>*, 3> faces{&buttonOjb0, &buttonOjb1, &buttonOjb2};
    for (std::size_t skin = 0; skin < faces.size(); ++skin)
        for (std::size_t state = 0; state < 3; ++state)
            if (platform::GameObject* face = (*faces[skin])[state])
                face->SetActive(data.playerState[skin] == static_cast<std::int32_t>(state));
    if (data.goldState[1] == 0 && textGold1) textGold1->text = std::to_string(2 - data.loginTimes);
    if (data.goldState[2] == 0 && textGold2) textGold2->text = std::to_string(3 - data.loginTimes);
}

void ViewShop::InitButtonGoldState() {}

bool ViewShop::IsLoggedIn() const {
    const DataLogin* account = Session().Account();
    return account && account->LoginType != 0;
}

void ViewShop::ClickBack() {
    if (!IsCurrentStep(UIStep::Shop)) return;
    playSound(AudioManager::SoundButtonClick);
    ViewController::GetInstance()->ClosePanel(UIStep::Shop, nextStep, ViewController::HandFocus::StaysOnPanel);
}

void ViewShop::ClickTypePlayer() {
    playSound(AudioManager::SoundButtonClick);
    InitType(0);
}

void ViewShop::ClickTypeGold() {
    playSound(AudioManager::SoundButtonClick);
    InitType(1);
}

void ViewShop::ClickPlayer(int index) {
    if (!IsCurrentStep(UIStep::Shop) || index < 0 || index > 2) return;
    playSound(AudioManager::SoundButtonClick);
    LocalData& data = Session().Save();
    std::int32_t& state = data.playerState[static_cast<std::size_t>(index)];
    if (state == 2) return;
    if (state == 1) {
        for (std::int32_t& other : data.playerState)
            if (other == 2) other = 1;
        state = 2;
        data.SaveLocalData();
        Session().Progress().News();
        Session().Wear(index);
        InitButtonState();
        SetGameGoldLabel();
        return;
    }
    GoldLedger& ledger = Session().Gold();
    if (ledger.WaitsForSkin(index)) return;  // its purchase is on its way
    const std::int32_t price = *puzzle::skinPrice(index);
    if (data.Gold < price) {
        showTips(LanguageData::GOLD_NOT_ENOUTH);
        return;
    }
    if (!IsLoggedIn()) {
        CompletePurchase(index);
        return;
    }
    // The ledger gives the skin once the server took the gold, also in a later run.
    platform::Ref<ViewShop> self = this;
    platform::OrderedJson payload;
    payload["skin"] = index;
    ledger.Spend(
        price, "skin", 0,
        [self](GoldLedger::Answer answer, const std::string& message) {
            if (!self) return;
            if (answer == GoldLedger::Answer::Applied) self->ShowPurchase();
            else showTips(refusalText(message));
        },
        payload);
}

void ViewShop::CompletePurchase(int index) {
    LocalData& data = Session().Save();
    data.SetGold(-*puzzle::skinPrice(index));
    data.playerState[static_cast<std::size_t>(index)] = 1;
    data.visitorSkins[static_cast<std::size_t>(index)] = 1;  // the visitor's, whoever logs in later
    ShowPurchase();
}

void ViewShop::ShowPurchase() {
    LocalData& data = Session().Save();
    ShowGold();
    InitButtonState();
    showTips(LanguageData::BUY_ROLE_SUCCESS);
    data.SaveLocalData();
    playSound(AudioManager::SoundBuy2);
    SetGameGoldLabel();
}

void ViewShop::ClickGold(int index) {
    platform::DebugLog::debug(std::string(15, '>'));
    if (!IsCurrentStep(UIStep::Shop)) return;
    playSound(AudioManager::SoundButtonClick);
    if (AndroidADAPI::instance) AndroidADAPI::instance->PayOfAndroid(std::to_string(index));
}

void ViewShop::ClickRefrush() {
    const DataLogin* account = Session().Account();
    NetClient* server = Session().Server();
    if (account && account->LoginType == 1 && !account->token.empty() && server)
        server->Client(NetClient::connectState::GetGold);
}

void ViewShop::GetGold(const std::string& index) {
    int pack = -1;
    const char* end = index.data() + index.size();
    const auto [rest, error] = std::from_chars(index.data(), end, pack);
    if (error != std::errc() || rest != end || pack < 0 || pack >= static_cast<int>(GOLD_PACKS.size())) {
        platform::DebugLog::error("Shop: a payment names no gold pack: \"" + index + "\"");
        return;
    }
    LocalData& data = Session().Save();
    data.SetGold(GOLD_PACKS[static_cast<std::size_t>(pack)]);
    ShowGold();
    data.SaveLocalData();
    playSound(AudioManager::SoundBuy);
}

// The puzzle screen shows the balance too; it follows every skin change made here.
void ViewShop::SetGameGoldLabel() {
    const ViewController* controller = ViewController::GetInstance();
    if (controller && controller->game && controller->game->textGold)
        controller->game->textGold->text = Session().Gold().GoldText();
}
