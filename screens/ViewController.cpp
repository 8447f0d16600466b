#include "screens/ViewController.h"

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "platform/engine/Engine.h"
#include "player/AudioManager.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"
#include "player/ViewShop.h"
#include "puzzle/GameController.h"
#include "puzzle/ViewGame.h"
#include "screens/HandController.h"
#include "screens/TipsPanel.h"
#include "screens/ViewGameExit.h"
#include "screens/ViewLose.h"
#include "screens/ViewMenu.h"
#include "screens/ViewPause.h"
#include "screens/ViewSelect.h"
#include "screens/ViewSelectMap.h"
#include "screens/ViewWin.h"

ViewController* ViewController::instance = nullptr;

namespace {

template <class Panel>
platform::GameObject* objectOf(Panel* panel) {
    return panel ? &panel->gameObject() : nullptr;
}

}  // namespace

void ViewController::Awake() {
    instance = this;
    LocalData::GetInstance().LoadLocalData();
}

void ViewController::Start() {
    currentUIStep = UIStep::Menu;
    // A save set aside or not written is told in plain words, not only in the log.
    const std::string notice = SaveStore::StartNotice();
    if (!notice.empty()) Session().Say(notice, SaveStore::START_NOTICE_SECONDS);
}

void ViewController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ViewController::Update(float dt) {
    // Not before this start's login: without a token the server only says to log in.
    const DataLogin* account = Session().Account();
    if (!account || account->LoginType != 1 || account->token.empty()) return;
    timeRefrushGold -= dt;
    if (timeRefrushGold < 0) {
        timeRefrushGold = GOLD_REFRESH_SECONDS;
        if (NetClient* server = Session().Server()) server->Client(NetClient::connectState::GetGold);
    }
    scene().wakeIn(timeRefrushGold);
}

platform::GameObject* ViewController::panelObject(UIStep step) const {
    switch (step) {
        case UIStep::Menu: return objectOf(startMenu);
        case UIStep::ExitPanel: return objectOf(exitPanel);
        case UIStep::SelectLevel: return objectOf(selectLevel);
        case UIStep::SelectMap: return objectOf(selectMap);
        case UIStep::TipsPanel: return objectOf(tipsPanel);
        case UIStep::Game: return objectOf(game);
        case UIStep::Pause: return objectOf(pausePanel);
        case UIStep::Win: return objectOf(winPanel);
        case UIStep::Lose: return objectOf(losePanel);
        case UIStep::Shop: return objectOf(shopPanel);
    }
    return nullptr;  // a value outside the enumeration names no screen
}

void ViewController::setUp(UIStep step, UIStep stepBefore, const std::string& ext1, int ext2) {
    switch (step) {
        case UIStep::ExitPanel: exitPanel->InitData(); break;
        case UIStep::SelectLevel: selectLevel->InitData(); break;
        case UIStep::SelectMap: selectMap->InitData(); break;
        case UIStep::TipsPanel: tipsPanel->InitBaseData(ext1, stepBefore); break;
        case UIStep::Game:
            GameController::GetInstance().InitGameData();
            game->InitGame();
            break;
        case UIStep::Win: winPanel->InitData(ext2); break;
        case UIStep::Lose: losePanel->InitData(); break;
        case UIStep::Shop: shopPanel->InitData(0); break;
        case UIStep::Menu:
        case UIStep::Pause: break;
    }
}

void ViewController::GotoScreen(UIStep screen) {
    static constexpr UIStep kHidingOrder[] = {UIStep::TipsPanel, UIStep::ExitPanel, UIStep::Shop,
                                              UIStep::Pause,     UIStep::Win,       UIStep::Lose,
                                              UIStep::Game,      UIStep::SelectMap, UIStep::SelectLevel,
                                              UIStep::Menu};
    for (UIStep shown : kHidingOrder) {
        const platform::GameObject* panel = panelObject(shown);
        if (shown != screen && panel && panel->activeSelf()) ShowOrHideUI(shown, false);
    }
    ShowOrHideUI(screen, true);
}

void ViewController::ClosePanel(UIStep panel, UIStep beneath, HandFocus focus) {
    const bool stepGoesBack = currentUIStep == panel;
    // The hand takes the default of the step current while the panel goes.
    if (stepGoesBack && focus == HandFocus::Beneath) currentUIStep = beneath;
    ShowOrHideUI(panel, false);
    if (stepGoesBack) currentUIStep = beneath;
}

void ViewController::ShowOrHideUI(UIStep step, bool isShow, const std::string& ext1, int ext2) {
    const UIStep stepBefore = currentUIStep;
    // A press belongs to the screen where it began: the one that made this change, and any
    // other under way, reaches nothing on the screens shown from now on. First, while the
    // widgets it held are still shown to be let go.
    engine().EndPresses();
    if (platform::GameObject* panel = panelObject(step)) {
        panel->SetActive(isShow);
        if (isShow) {
            setUp(step, stepBefore, ext1, ext2);
        } else if (step == UIStep::Game && AudioManager::instance) {
            AudioManager::instance->PlayMusic(AudioManager::MusicUI);
        }
    }
    if (isShow) currentUIStep = step;
    if (step != UIStep::TipsPanel && hand) hand->InitHandIndex();
}
