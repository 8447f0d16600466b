// The life of the puzzle screen around the board: level start, the states and their changes,
// pause, win, restart, the level skip for gold, the first-level guide, the gold shown and the
// paid buttons' looks.

#include <string>

#include "platform/engine/Input.h"
#include "platform/log/DebugLog.h"
#include "player/AndroidADAPI.h"
#include "player/AudioManager.h"
#include "player/GameSession.h"
#include "player/LanguageData.h"
#include "player/LocalData.h"
#include "puzzle/GameHanddler.h"
#include "puzzle/ViewGame.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"
#include "screens/ViewPause.h"

void ViewGame::ShowGold() {
    if (textGold) textGold->text = paid.GoldText();
}

void ViewGame::ShowPaidButtons() {
    if (buttonStepBack) buttonStepBack->interactable = !paid.OnItsWay("undo");
    if (buttonHint) buttonHint->interactable = !paid.OnItsWay("hint");
    if (buttonJump) buttonJump->interactable = !paid.OnItsWay("skip");
}

void ViewGame::ShowLevelProgress() {
    const std::int32_t level = CurrentLevel();
    if (textLevel) textLevel->text = "Level " + std::to_string(level + 1);
    if (!textBest) return;
    const auto& best = Session().Save().levelStep;
    const std::int32_t steps = level >= 0 && level < static_cast<std::int32_t>(best.size())
                                   ? best[static_cast<std::size_t>(level)]
                                   : 0;
    textBest->text = "Best " + std::to_string(steps);
    textBest->gameObject().SetActive(steps > 0);
}

void ViewGame::InitGame() {
    platform::DebugLog::debug("ViewGame InitGame");
    // The result screen of a level left during its win delay must not open over this one.
    CancelInvoke("WinGame");
    SetGameState(GameState::GamePlay);
    if (imageBtnBack) imageBtnBack->sprite = spriteBtnBack[0];

    backdrop.Show(CurrentLevel());

    handdlerType = 0;
    EndAttempt();
    ResetAssist();
    // A touch that began before the level (on another screen) is no swipe of this one.
    if (auto* swipes = gameObject().GetComponent<GameHanddler>()) swipes->ResetTouch();
    ClearHeldDirections();
    if (textStep) textStep->text = "0";
    ShowGold();
    ShowLevelProgress();

    pieces.SetOrigin(input().screenWidth());
    MapContainer::InitData();
    session.start(MapContainer::snapshoot);  // no steps, an empty history, not skipped
    InitMap();  // the pieces of the last level forgotten, the new ones made
    FitBoardToFrame();
    LearnStoredSolution();
    OpenHintSearch();

    const bool guide = GetGuidShow();
    if (objHand) objHand->SetActive(guide);
    if (objGuidText) objGuidText->SetActive(guide);

    if (AndroidADAPI::instance) AndroidADAPI::instance->LoadInterstitialAd();
}

void ViewGame::SetGameState(GameState _state) {
    if (_state == currentGameState) return;
    const GameState before = currentGameState;
    currentGameState = _state;
    if (_state == GameState::GamePause) {
        PauseGame();
    } else if (_state == GameState::GameWin) {
        // The attempt is over: what it still waits for is not given, its gold comes back.
        EndAttempt();
        Invoke("WinGame", WIN_DELAY, [this] { WinGame(); });
    } else if (_state == GameState::GamePlay && before == GameState::GamePause) {
        paid.Resume();
    }
}

void ViewGame::PauseGame() {
    CancelHintSearch();
    ViewController* controller = ViewController::GetInstance();
    if (controller && controller->pausePanel) controller->pausePanel->upState = GameState::GamePlay;
    if (controller) controller->ShowOrHideUI(UIStep::Pause, true, "", 0);
    if (AudioManager::instance) AudioManager::instance->StopMusic();
}

void ViewGame::WinGame() {
    Clear();
    PlaySound(AudioManager::SoundGameWin);
    if (ViewController* controller = ViewController::GetInstance()) controller->ShowOrHideUI(UIStep::Win, true, "", 1);
}

void ViewGame::Clear() {
    EndAttempt();
    if (objHand) objHand->SetActive(false);
    if (objGuidText) objGuidText->SetActive(false);
    pieces.Clear();
}

void ViewGame::ClickPause() {
    if (currentGameState != GameState::GamePlay || GetGuidShow()) return;
    if (!IsCurrentStep(UIStep::Game)) return;
    PlaySound(AudioManager::SoundButtonClick);
    SetGameState(GameState::GamePause);
}

void ViewGame::ClickAgain() {
    if (GetGuidShow()) return;
    if (!IsCurrentStep(UIStep::Game)) return;
    // A paid skip reaches its result screen; one still waiting for the server may be left (its
    // gold comes back if the server took it).
    if (session.skipped()) return;
    PlaySound(AudioManager::SoundButtonClick);
    Clear();
    InitGame();
}

void ViewGame::ClickJump() {
    if (GetGuidShow()) return;
    if (!IsCurrentStep(UIStep::Game)) return;
    PlaySound(AudioManager::SoundButtonClick);
    // Already won or skipped (or the server is taking the skip's gold): a second skip would
    // only cost.
    if (currentGameState != GameState::GamePlay) return;
    // An account's skip waits for the server's answer; the board takes no moves meanwhile.
    platform::OrderedJson level;
    level["level"] = CurrentLevel();
    const bool paying = paid.Pay(
        "skip", SKIP_PRICE, LanguageData::GOLD_NOT_ENOUTH, [this] { CompleteSkip(); },
        [this] {
            if (currentGameState == GameState::GameWait) SetGameState(GameState::GamePlay);
        },
        std::move(level));
    if (paying && !session.skipped()) SetGameState(GameState::GameWait);
}

void ViewGame::CompleteSkip() {
    Session().Save().SaveLocalData();
    session.skip();
    SetGameState(GameState::GameWin);
}

bool ViewGame::GetGuidShow() const { return CurrentLevel() == 0 && Session().Save().levelStep[0] == 0; }
