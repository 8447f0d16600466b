#include "screens/ViewWin.h"

#include <algorithm>
#include <string>

#include "platform/log/DebugLog.h"
#include "player/AndroidADAPI.h"
#include "player/AudioManager.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"
#include "player/ViewShop.h"
#include "puzzle/GameController.h"
#include "puzzle/MapContainer.h"
#include "puzzle/ViewGame.h"
#include "puzzle/core/LevelResult.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

namespace {

constexpr int LAST_LEVEL = MapContainer::LEVEL_TOTAL - 1;

}  // namespace

void ViewWin::Start() {
    buttonMenu->onClick.AddListener([this] { ClickMenu(); });
    buttonNext->onClick.AddListener([this] { ClickNext(); });
    buttonShop->onClick.AddListener([this] { ClickShop(); });
    progressListener_ = Session().Progress().OnChanged([this] {
        ShowAnsweredReward();
        ShowRecord();
    });
}

void ViewWin::OnDestroy() {
    if (progressListener_) Session().Progress().RemoveListener(progressListener_);
}

void ViewWin::InitData(int resultType) {
    platform::DebugLog::debug("ViewWin InitData" + std::to_string(resultType));
    type = resultType;
    imageNewScore->gameObject().SetActive(false);

    ViewController* controller = ViewController::GetInstance();
    ViewGame* game = controller ? controller->game : nullptr;
    LocalData& data = Session().Save();
    // The level index comes from the selection (0..99); held inside the table all the same.
    const int cur = std::clamp(GameController::GetInstance().currentLevel, 0, LAST_LEVEL);
    level_ = cur;
    reportId_.clear();
    const int steps = game ? game->curStep() : 0;
    const bool solved = game && game->currentCompleteNum() == game->targetNum();

    for (platform::Label* title : {textTitle, textTitleShadow})
        if (title) title->text = solved ? TITLE_SOLVED : TITLE_SKIPPED;
    textCurrentStep->text = std::to_string(steps);

    const puzzle::LevelResult result = puzzle::recordLevelResult(data.levelStep, data.levelCurMax, cur, steps, solved);
    // A first clear shows its own count as the best; a new best keeps the old one in view.
    textBestStep->text = std::to_string(solved && result.bestBefore == 0 ? steps : result.bestBefore);
    imageNewScore->gameObject().SetActive(result.newBest);

    if (Session().AccountUser().empty()) {
        data.SetGold(result.reward);
    } else if (solved) {
        // The server replays the moves and pays; the balance counts the reward meanwhile.
        reportId_ = Session().Gold().ReportWin(cur, game->MoveString(), result.reward, result.bestBefore);
    }
    // An account's skip was reported when it was paid: its price and reward are in the balance.
    data.SaveLocalData();
    textGold->text = std::to_string(result.reward);
    if (game && game->textGold) game->textGold->text = Session().Gold().GoldText();
    data.SaveLocalData();
    ShowRecord();
    Session().Progress().WantRecords();

    if (AudioManager::instance) AudioManager::instance->StopMusic();
    if (AndroidADAPI::instance) AndroidADAPI::instance->ShowInterstitialAd();
}

void ViewWin::ShowRecord() {
    if (!textRecord) return;
    const ProgressSync::Record record = Session().Progress().RecordOf(level_);
    textRecord->text = RecordText(record.fewest);
    textRecord->gameObject().SetActive(record.fewest > 0);
}

void ViewWin::ShowAnsweredReward() {
    if (reportId_.empty()) return;
    // The server pays by the account's own best, which another device may have bettered.
    if (std::optional<std::int32_t> reward = Session().Progress().AnsweredReward(reportId_)) {
        textGold->text = std::to_string(*reward);
        reportId_.clear();
    }
}

void ViewWin::ClickMenu() {
    if (!IsCurrentStep(UIStep::Win)) return;
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    controller->GotoScreen(UIStep::SelectLevel);
    if (AudioManager::instance) AudioManager::instance->PlayMusic(AudioManager::MusicUI);
}

void ViewWin::ClickNext() {
    if (!IsCurrentStep(UIStep::Win)) return;
    PlayButtonClick();
    GameController& selection = GameController::GetInstance();
    if (type == 1) selection.currentLevel = std::min(selection.currentLevel + 1, LAST_LEVEL);
    ViewController::GetInstance()->GotoScreen(UIStep::Game);
    if (AudioManager::instance) AudioManager::instance->RePlayMusic();
}

void ViewWin::ClickShop() {
    if (!IsCurrentStep(UIStep::Win)) return;
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    controller->ShowOrHideUI(UIStep::Shop, true);
    if (controller->shopPanel) controller->shopPanel->nextStep = UIStep::Win;
    if (AudioManager::instance) AudioManager::instance->PlayMusic(AudioManager::MusicUI);
}
