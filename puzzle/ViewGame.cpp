#include "puzzle/ViewGame.h"

#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "platform/engine/Engine.h"
#include "puzzle/GameController.h"
#include "screens/ScreenHelpers.h"

void ViewGame::Awake() {
    // The worn skin of an earlier run: the save data is loaded by the screen controller,
    // which the scene creates first.
    const auto& playerState = LocalData::GetInstance().playerState;
    for (std::size_t skin = 0; skin < playerState.size(); ++skin)
        if (playerState[skin] == 2) GameController::GetInstance().curPlayerID = static_cast<std::int32_t>(skin);
}

void ViewGame::Start() {
    if (buttonPause) buttonPause->onClick.AddListener([this] { ClickPause(); });
    if (buttonStepBack) buttonStepBack->onClick.AddListener([this] { ClickStepBack(); });
    if (buttonAgain) buttonAgain->onClick.AddListener([this] { ClickAgain(); });
    if (buttonJump) buttonJump->onClick.AddListener([this] { ClickJump(); });
    if (buttonHint) buttonHint->onClick.AddListener([this] { ClickHint(); });
    // Paid actions complete through GoldLedger's answers (ViewGamePaid.cpp); the balance and
    // the busy buttons follow its changes.
    ledgerListener_ = GoldLedger::GetInstance().OnChanged([this] {
        ShowGold();
        ShowPaidButtons();
    });
}

// A screen that goes away takes its hint search with it.
void ViewGame::OnDisable() { CancelHintSearch(); }

void ViewGame::OnDestroy() {
    if (ledgerListener_) GoldLedger::GetInstance().RemoveListener(ledgerListener_);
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
