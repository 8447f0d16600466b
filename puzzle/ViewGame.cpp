#include "puzzle/ViewGame.h"

#include "platform/engine/Engine.h"
#include "player/GameSession.h"
#include "player/LocalData.h"
#include "puzzle/GameController.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

ViewGame::ViewGame()
    : paid({[](const std::string& text) { ShowPanel(text); },
            [this] {
                // The balance and the busy buttons follow the ledger's changes.
                ShowGold();
                ShowPaidButtons();
            },
            [this] { return currentGameState == GameState::GamePause; }}) {}

void ViewGame::UseSession(const GameSession* given) {
    GivenSession::UseSession(given);
    paid.UseSession(given);
}

std::int32_t ViewGame::CurrentLevel() { return GameController::GetInstance().currentLevel; }

void ViewGame::ShowPanel(const std::string& text) {
    if (ViewController* controller = ViewController::GetInstance())
        controller->ShowOrHideUI(UIStep::TipsPanel, true, text, 0);
}

void ViewGame::ShowLine(const std::string& text) const { Session().Say(text); }

void ViewGame::Awake() {
    // The worn skin of an earlier run: the save data is loaded by the screen controller,
    // which the scene creates first.
    const auto& playerState = Session().Save().playerState;
    for (std::size_t skin = 0; skin < playerState.size(); ++skin)
        if (playerState[skin] == 2) Session().Wear(static_cast<int>(skin));
}

void ViewGame::Start() {
    if (buttonPause) buttonPause->onClick.AddListener([this] { ClickPause(); });
    if (buttonStepBack) buttonStepBack->onClick.AddListener([this] { ClickStepBack(); });
    if (buttonAgain) buttonAgain->onClick.AddListener([this] { ClickAgain(); });
    if (buttonJump) buttonJump->onClick.AddListener([this] { ClickJump(); });
    if (buttonHint) buttonHint->onClick.AddListener([this] { ClickHint(); });
    // Paid actions complete through the gold ledger's answers.
    paid.Listen();
}

// A screen that goes away takes its hint search with it.
void ViewGame::OnDisable() { CancelHintSearch(); }

void ViewGame::OnDestroy() {
    paid.Stop();
    CancelHintSearch();
    hintSearch.reset();
}

void ViewGame::Update(float dt) {
    if (currentGameState != GameState::GamePlay) return;
    // Keys and held buttons move only while the board is the screen in play: a press on a
    // panel over it (the message panel) is the panel's.
    if (IsCurrentStep(UIStep::Game)) {
        DetectInput();
        DetectInput2();
    }
    UpdateAssist(dt);
}
