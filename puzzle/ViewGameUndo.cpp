// Taking moves back on the puzzle screen: the session's steps are taken back newest first for
// 50 gold each, a paid action (PaidActions): visitors pay at once; for account holders the
// step is taken back when the server confirms.

#include <string>

#include "player/AudioManager.h"
#include "player/LanguageData.h"
#include "puzzle/Player.h"
#include "puzzle/ViewGame.h"
#include "screens/ScreenHelpers.h"

void ViewGame::BackStepMore() {
    // Nothing to take back at the level start.
    if (curStep() < 1) return;
    StopWalk();
    CancelHintSearch();
    ClearDeadEnd();
    // The chosen box may move back: the choice goes with the step.
    const puzzle::Cell chosen = session.selectedBox();
    session.select(-1);
    ShowSelection(chosen);
    if (pieces.player) pieces.player->PlayPlayerAnimation(session.step(curStep()).direction);
    const puzzle::MovePlan taken = *session.undo();
    MoveTile(puzzle::lineOf(taken.to), puzzle::rowOf(taken.to), puzzle::lineOf(taken.from), puzzle::rowOf(taken.from),
             TileType::PLAYER);
    if (taken.push())
        MoveTile(puzzle::lineOf(taken.boxTo), puzzle::rowOf(taken.boxTo), puzzle::lineOf(taken.boxFrom),
                 puzzle::rowOf(taken.boxFrom), TileType::BOX);
}

std::vector<Direction> ViewGame::dirBackArray() const {
    std::vector<Direction> records(1, Direction::DOWN);
    for (int k = 1; k <= curStep(); ++k) records.push_back(session.step(k).direction);
    return records;
}

std::vector<ViewGame::StepRecord> ViewGame::pBackXY() const {
    std::vector<StepRecord> records(1, StepRecord{});
    for (int k = 1; k <= curStep(); ++k) records.push_back(session.playerWayBack(k));
    return records;
}

std::vector<ViewGame::StepRecord> ViewGame::bBackXY() const {
    std::vector<StepRecord> records(1, StepRecord{});
    for (int k = 1; k <= curStep(); ++k) records.push_back(session.boxWayBack(k));
    return records;
}

void ViewGame::ClickStepBack() {
    if (GetGuidShow()) return;
    // Only while the puzzle is played: in the win delay an undo would take the winning push
    // back, and its message panel would sit under the result screen.
    if (!IsCurrentStep(UIStep::Game) || currentGameState != GameState::GamePlay) return;
    PlaySound(AudioManager::SoundButtonClick);
    CancelHintSearch();
    if (curStep() < 1) return;

    // Account holders: the step comes back when the server has taken the gold.
    paid.Pay("undo", UNDO_PRICE, LanguageData::GOLD_NOT_ENOUTH + std::to_string(UNDO_PRICE), [this] {
        CreateGoldJian(-UNDO_PRICE);
        if (curStep() >= 1) {
            BackStepMore();
            ShowStep();
        }
        ShowGold();
    });
}
