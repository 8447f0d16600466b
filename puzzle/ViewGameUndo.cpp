// Taking moves back on the puzzle screen: the board's records (one per counted step) are
// taken back newest first for 50 gold each. Visitors pay at once; account holders pay through the server and
// the step is taken back when the server confirms.

#include <string>

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "player/AudioManager.h"
#include "player/LanguageData.h"
#include "player/LocalData.h"
#include "puzzle/Player.h"
#include "puzzle/ViewGame.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

namespace {

void ShowMessage(const std::string& text) {
    if (ViewController* controller = ViewController::GetInstance())
        controller->ShowOrHideUI(UIStep::TipsPanel, true, text, 0);
}

}  // namespace

void ViewGame::BackStepMore() {
    // Entry 0 holds no step: nothing to take back at the level start.
    if (curStep < 1 || static_cast<std::size_t>(curStep) >= pBackXY.size()) return;
    const auto k = static_cast<std::size_t>(curStep);
    StopWalk();
    CancelHintSearch();
    ClearDeadEnd();
    Select(-1, -1);  // the chosen box may move back: the choice goes with the step
    if (player) player->PlayPlayerAnimation(dirBackArray[k]);
    const StepRecord& p = pBackXY[k];
    if (p[0] != -1) MoveTile(p[0], p[1], p[2], p[3], TileType::PLAYER);
    const StepRecord& b = bBackXY[k];
    if (b[0] != -1) MoveTile(b[0], b[1], b[2], b[3], TileType::BOX);
}

void ViewGame::ClickStepBack() {
    if (GetGuidShow()) return;
    // Only while the puzzle is played: in the win delay an undo would take the winning push
    // back, and its message panel would sit under the result screen.
    if (!IsCurrentStep(UIStep::Game) || currentGameState != GameState::GamePlay) return;
    PlaySound(AudioManager::SoundButtonClick);
    CancelHintSearch();
    if (curStep < 1) return;

    LocalData& data = LocalData::GetInstance();
    if (DataLogin::instance && DataLogin::instance->LoginType != 0) {
        if (data.GetGold() >= UNDO_PRICE) {
            DataLogin::instance->CurGoldConsumeNum = UNDO_PRICE;
            DataLogin::instance->CurConsumeGoldIndex = UNDO_CONSUME_INDEX;
            if (NetClient::instance) NetClient::instance->Client(NetClient::connectState::ConsumeGold);
        } else {
            ShowMessage(LanguageData::GOLD_NOT_ENOUTH);
        }
        return;
    }

    if (data.GetGold() >= UNDO_PRICE) {
        data.SetGold(-UNDO_PRICE);
        ShowGold();
        CreateGoldJian(-UNDO_PRICE);
        BackStepMore();
        ChangeStep(-1);
    } else {
        ShowMessage(LanguageData::GOLD_NOT_ENOUTH + std::to_string(UNDO_PRICE));
    }
}

void ViewGame::OnConsumeGoldSuccess() {
    if (!DataLogin::instance) return;
    if (DataLogin::instance->CurConsumeGoldIndex == SKIP_CONSUME_INDEX) {
        if (currentGameState == GameState::GameWait) {
            CompleteSkip();
        } else {
            LocalData::GetInstance().SetGold(-SKIP_PRICE);  // the level went on: only the gold follows
            ShowGold();
        }
        return;
    }
    if (DataLogin::instance->CurConsumeGoldIndex != UNDO_CONSUME_INDEX) return;
    LocalData::GetInstance().SetGold(-UNDO_PRICE);
    ShowGold();
    CreateGoldJian(-UNDO_PRICE);
    // The server has taken the gold; a restart while the request was in flight left no step
    // to take back, and a win since then keeps its push, so only the balance changes.
    if (curStep >= 1 && currentGameState == GameState::GamePlay) {
        BackStepMore();
        ChangeStep(-1);
    }
    ShowGold();
}

void ViewGame::OnConsumeGoldFailed() {
    if (!DataLogin::instance || DataLogin::instance->CurConsumeGoldIndex != SKIP_CONSUME_INDEX) return;
    if (currentGameState == GameState::GameWait) SetGameState(GameState::GamePlay);
}
