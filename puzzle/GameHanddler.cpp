#include "puzzle/GameHanddler.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/log/DebugLog.h"
#include "puzzle/ViewGame.h"
#include "screens/ScreenHelpers.h"

void GameHanddler::Awake() {
    fingerActionSensitivity = static_cast<float>(input().screenWidth()) * SENSITIVITY_OF_WIDTH;
}

void GameHanddler::OnEnable() { ResetTouch(); }

void GameHanddler::ResetTouch() {
    fingerTouchState = FINGER_STATE_NULL;
    followedPress = 0;
    fingerSegmentX = 0;
    fingerSegmentY = 0;
}

void GameHanddler::Update(float /*dt*/) {
    // A scene built before the first frame does not know the window yet.
    if (fingerActionSensitivity <= 0)
        fingerActionSensitivity = static_cast<float>(input().screenWidth()) * SENSITIVITY_OF_WIDTH;
    ViewGame* game = gameObject().GetComponentInParent<ViewGame>();
    if (!game) return;
    if (followedPress != 0 && input().pointerPress() != followedPress) {
        // The touch was spent (the screen changed under it): it ends here, with no tap.
        ResetTouch();
        if (game->handdlerType == 2) game->handdlerType = 0;
    }
    if (game->GetGuidShow()) {
        if (input().GetMouseButtonUp(0)) ResetTouch();
        return;
    }

    if (game->handdlerType == 1) {
        // The button's touch ended: it must not become a swipe in the next frame.
        if (input().GetMouseButtonUp(0)) {
            game->handdlerType = 0;
            ResetTouch();
        }
        return;
    }

    if (input().GetMouseButtonDown(0)) {
        platform::DebugLog::debug("up");
        if (fingerTouchState == FINGER_STATE_NULL && OwnsPress(*game)) {
            fingerTouchState = FINGER_STATE_TOUCH;
            followedPress = input().pointerPress();
            fingerBeginX = input().mousePosition().x;
            fingerBeginY = input().mousePosition().y;
        }
    }
    if (fingerTouchState == FINGER_STATE_TOUCH) {
        fingerCurrentX = input().mousePosition().x;
        fingerCurrentY = input().mousePosition().y;
        fingerSegmentX = fingerCurrentX - fingerBeginX;
        fingerSegmentY = fingerCurrentY - fingerBeginY;
    }
    if (fingerTouchState == FINGER_STATE_TOUCH &&
        fingerSegmentX * fingerSegmentX + fingerSegmentY * fingerSegmentY >
            fingerActionSensitivity * fingerActionSensitivity) {
        platform::DebugLog::debug("  =================");
        FireSwipe();
    }
    if (input().GetMouseButtonUp(0)) {
        // A touch that never became a swipe and that no button took is a tap on the board.
        if (fingerTouchState == FINGER_STATE_TOUCH && game->handdlerType == 0) TapBoard(*game);
        ResetTouch();
        game->handdlerType = 0;
    }
}

bool GameHanddler::OwnsPress(const ViewGame& game) const {
    // A press belongs to the screen where it began: the board's only while the board is the
    // screen in play and the press is on no widget (a button, a panel) of it or over it.
    return IsCurrentStep(UIStep::Game) && game.currentGameState == GameState::GamePlay &&
           !input().pointerPressOnWidget();
}

void GameHanddler::TapBoard(ViewGame& game) {
    const platform::Vec2 canvas = engine().canvasFit().toCanvas({fingerBeginX, fingerBeginY});
    // The board's pieces take no pointer events: anything there that does (a button) has the tap.
    if (engine().eventSystem().Raycast(canvas)) return;
    int line = 0, row = 0;
    if (game.CellAtCanvasPoint(canvas, line, row)) game.TapCell(line, row);
}

void GameHanddler::FireSwipe() {
    ViewGame* game = gameObject().GetComponentInParent<ViewGame>();
    if (!game) return;
    game->handdlerType = 2;
    fingerTouchState = FINGER_STATE_ADD;
    game->StopWalk();
    Direction dir;
    if (std::abs(fingerSegmentX) > std::abs(fingerSegmentY)) {
        fingerSegmentY = 0;
        dir = fingerSegmentX > 0 ? Direction::RIGHT : Direction::LEFT;
        platform::DebugLog::debug(dir == Direction::RIGHT ? "right" : "left");
    } else {
        fingerSegmentX = 0;
        dir = fingerSegmentY > 0 ? Direction::UP : Direction::DOWN;
        platform::DebugLog::debug(dir == Direction::UP ? "                          up" : "down");
    }
    game->Move(dir);
}
