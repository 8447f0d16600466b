// Help on the puzzle screen: a tap walks the player to a cell along a shortest path, a tap on
// a box selects it and a tap on a free cell then pushes it there; the hint button makes the
// next push of a shortest solution from where the player stands, for 50 gold; after every push
// the board is checked for a dead end, which is shown only when proven. Every cell walked or
// pushed is one Move, so steps, undo and the guide stay as they are. A hint comes at once
// along the level's stored solution (or one found before); otherwise it is searched beside
// the frame loop by the hint runner (a thread, or a worker in the browser) and delivered here,
// and any move, tap, undo, restart, pause or leaving the level before it is found cancels it
// unpaid. The dead-end check works in slices of each frame, on the advisor of the assist
// library.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/EventSystem.h"
#include "player/AudioManager.h"
#include "player/LanguageData.h"
#include "puzzle/Player.h"
#include "puzzle/ViewGame.h"
#include "puzzle/levels/LevelGrids.h"
#include "screens/ScreenHelpers.h"

namespace {

constexpr double HINT_POLL_SECONDS = 0.05;  // how often a still board looks for the search's answer

}  // namespace

void ViewGame::TapCell(int line, int row) {
    if (currentGameState != GameState::GamePlay || GetGuidShow() || !IsCurrentStep(UIStep::Game)) return;
    CancelHintSearch();
    const bool onGrid = line >= 0 && line < puzzle::kLines && row >= 0 && row < puzzle::kRows;
    const puzzle::Cell before = session.selectedBox();
    const puzzle::PlaySession::Tap tapped = session.tap(onGrid ? puzzle::cellAt(line, row) : -1);
    ShowSelection(before);
    if (tapped == puzzle::PlaySession::Tap::NoPushPath) ShowLine(NO_PUSH_PATH_MESSAGE);
}

void ViewGame::ShowSelection(puzzle::Cell before) {
    const puzzle::Cell now = session.selectedBox();
    if (before == now) return;
    if (before >= 0) pieces.MarkBox(puzzle::lineOf(before), puzzle::rowOf(before), false, false);
    if (now >= 0) pieces.MarkBox(puzzle::lineOf(now), puzzle::rowOf(now), true, false);
}

void ViewGame::TakeWalkStep(Direction dir) {
    const std::int32_t before = curStep();
    Move(dir);
    // The board changed under the walk (it should not): stop rather than bump into things.
    if (curStep() == before) StopWalk();
}

void ViewGame::OnBoxPushed() {
    const puzzle::Cell chosen = session.selectedBox();
    session.select(-1);
    ShowSelection(chosen);
    ClearDeadEnd();
    if (currentGameState != GameState::GamePlay) return;  // the push won the level
    session.advisor().checkDeadEnd(CurrentPosition());
    if (session.advisor().deadEnd().dead()) ShowDeadEnd();
}

void ViewGame::ShowDeadEnd() {
    ShowLine(DEAD_END_MESSAGE);
    for (puzzle::Cell cell : session.advisor().deadEnd().boxes)
        pieces.MarkBox(puzzle::lineOf(cell), puzzle::rowOf(cell), false, true);
}

// The boxes marked by the advisor's dead end look as before (no box is chosen then).
void ViewGame::ClearDeadEnd() {
    for (puzzle::Cell cell : session.advisor().deadEnd().boxes)
        pieces.MarkBox(puzzle::lineOf(cell), puzzle::rowOf(cell), false, false);
    session.advisor().forgetDeadEnd();
}

void ViewGame::ResetAssist() {
    StopWalk();
    session.select(-1);
    CancelHintSearch();
    // A payment on its way belongs to the attempt that ended: its gold comes back.
    session.forgetHelp();
}

void ViewGame::OpenHintSearch() {
    // Opened with the level, so that a worker is loaded before the first hint.
    if (!hintSearch) hintSearch = std::make_unique<puzzle::HintRunner>();
}

void ViewGame::LearnStoredSolution() {
    // The level loaded as MapContainer loads it.
    std::int32_t level = CurrentLevel();
    if (level < 0 || level >= LEVEL_COUNT) level = LEVEL_COUNT - 1;
    const LevelSolution& stored = LEVEL_SOLUTIONS[level];
    session.advisor().setStoredSolution({CurrentPosition(), stored.moves, stored.shortest});
}

void ViewGame::CancelHintSearch() {
    if (hintSearch) hintSearch->cancel(session);
    else if (SearchingHint()) session.cancelHint();
}

void ViewGame::ClickHint() {
    if (GetGuidShow()) return;
    if (!IsCurrentStep(UIStep::Game) || currentGameState != GameState::GamePlay) return;
    PlaySound(AudioManager::SoundButtonClick);
    if (session.hintUnderWay()) return;  // one hint at a time
    if (!session.hint().paid && paid.Gold() < HINT_PRICE) {
        ShowPanel(paid.Account() ? LanguageData::GOLD_NOT_ENOUTH
                                 : LanguageData::GOLD_NOT_ENOUTH + std::to_string(HINT_PRICE));
        return;
    }
    StopWalk();
    AskHint(session.hint().paid);
}

void ViewGame::AskHint(bool paidBefore) {
    OpenHintSearch();
    // Known at once, or searched beside the frames.
    if (hintSearch->ask(session, paidBefore)) ShowLine(HINT_SEARCH_MESSAGE);
}

void ViewGame::HintFound(assist::HintStatus status) {
    switch (status) {
        case assist::HintStatus::Ready: break;
        case assist::HintStatus::NoWayOn:
            ShowLine(DEAD_END_MESSAGE);
            return;
        default: ShowLine(NO_HINT_MESSAGE); return;
    }
    if (session.hint().paid) {
        GiveHint();
        return;
    }
    // Paid for the position it was found from; an account holder's walk follows the payment.
    const bool waits = paid.Pay("hint", HINT_PRICE, LanguageData::GOLD_NOT_ENOUTH + std::to_string(HINT_PRICE),
                                [this] { OnHintPaid(); }, [this] { session.awaitGold(false); }) &&
                       paid.Account();
    session.awaitGold(waits);
}

void ViewGame::GiveHint() {
    if (!session.hint().shortest) ShowLine(HINT_NOT_SHORTEST_MESSAGE);
    session.giveHint();  // the first step at once
}

void ViewGame::OnHintPaid() {
    session.awaitGold(false);
    CreateGoldJian(-HINT_PRICE);
    // The player moved while the server answered: the paid hint is looked for again where
    // the player stands.
    if (session.hintStillFits()) {
        GiveHint();
        return;
    }
    AskHint(true);
}

void ViewGame::UpdateAssist(float dt) {
    if (input().GetKeyDown('h') || input().GetKeyDown(platform::Key::JoystickButton3)) ClickHint();

    // One glide per step: the next step waits for the player's slide to end.
    if (const auto dir = session.walkStepDue(dt, pieces.player && pieces.player->sliding())) TakeWalkStep(*dir);

    assist::Advisor& advisor = session.advisor();
    if (advisor.busy()) {
        const double sliceEnd = engine().realtimeSinceStartup() + ASSIST_SLICE;
        int steps = 0;
        const bool deadEndKnown = advisor.deadEnd().dead();
        advisor.work([&] { return ++steps >= ASSIST_STEPS_PER_FRAME || engine().realtimeSinceStartup() >= sliceEnd; });
        if (!deadEndKnown && advisor.deadEnd().dead()) ShowDeadEnd();
    }
    // The search beside the frames answered: the answer is taken here, on the frame loop.
    if (hintSearch) hintSearch->poll(session);
    if (const auto status = session.hintAnswered()) HintFound(*status);
    // A still board rests, but not while the advisor works in slices, a walk waits for its
    // next step or the search beside the frames may answer.
    if (advisor.busy()) scene().wakeIn(0);
    else if (Walking()) scene().wakeIn(session.walkWait());
    if (SearchingHint()) scene().wakeIn(HINT_POLL_SECONDS);
}
