// The screens around the real puzzle screen: the first level under the guide to its result
// and on to level 2, pausing with its three ways out, and the remote's keys on the puzzle.
#include <gtest/gtest.h>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "player/LocalData.h"
#include "puzzle/GameController.h"
#include "puzzle/ViewGame.h"
#include "screens/HandController.h"
#include "screens/ViewController.h"
#include "screens/ViewSelect.h"
#include "screens/ViewWin.h"
#include "tests/screens/ScreenScene.h"

using namespace screens_test;
namespace Key = platform::Key;

namespace {

// From the menu through the selection into the level with this 0-based index.
void playLevel(ScreenScene& s, int level) {
    ASSERT_TRUE(s.driver().tapObject("buttonStart"));
    s.driver().advance(0.3);
    s.select->curPage = level / 10;
    s.select->RefrushPanelButtonLevel();
    s.driver().step();
    ASSERT_TRUE(s.driver().tapObject("buttonLevel" + std::to_string(level + 1)));
    ASSERT_EQ(s.controller->currentUIStep, UIStep::Game);
}

int livePieces(ScreenScene& s) {
    int live = 0;
    for (platform::GameObject* layer : {s.game->objsParent(), s.game->rectCorParent()})
        for (int i = 0; i < layer->childCount(); ++i)
            if (!layer->child(i)->isDestroyed()) ++live;
    return live;
}

// One arrow that moves the player on the board, whichever it is.
bool takeAStep(ScreenScene& s) {
    for (int key : {Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow}) {
        const int before = s.game->curStep();
        s.driver().tapKey(key);
        s.driver().advance(0.35);
        if (s.game->curStep() > before) return true;
    }
    return false;
}

}  // namespace

TEST(ScreensFlow, FirstLevelUnderTheGuideToItsResultAndOnToLevelTwo) {
    ScreenScene s;
    playLevel(s, 0);
    EXPECT_TRUE(s.game->GetGuidShow());
    // Under the guide the back key does not pause and confirm does not undo.
    s.driver().tapKey(Key::Escape);
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);

    s.driver().tapKey(Key::LeftArrow);
    EXPECT_EQ(s.game->currentGameState, GameState::GameWin);
    s.driver().advance(0.9);
    EXPECT_FALSE(isShown(s.scene(), "ViewWin"));
    s.driver().advance(0.2);
    ASSERT_EQ(s.controller->currentUIStep, UIStep::Win);
    const LocalData& data = LocalData::GetInstance();
    EXPECT_EQ(data.Gold, 200);
    EXPECT_EQ(s.win->textGold->text, "200");
    EXPECT_TRUE(s.win->imageNewScore->gameObject().activeSelf());
    EXPECT_EQ(data.levelStep[0], 1);
    EXPECT_EQ(data.levelCurMax, 2);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::WIN_NEXT);

    s.driver().tapKey(Key::P);  // the hand is on next
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);
    EXPECT_EQ(GameController::GetInstance().currentLevel, 1);
    EXPECT_EQ(s.game->currentGameState, GameState::GamePlay);
    EXPECT_FALSE(s.game->GetGuidShow());
    EXPECT_GT(livePieces(s), 0);
}

TEST(ScreensFlow, BackKeyPausesAndContinueResumesTheMoves) {
    ScreenScene s;
    LocalData::GetInstance().levelStep[0] = 1;
    LocalData::GetInstance().levelCurMax = 3;
    playLevel(s, 2);
    s.driver().tapKey(Key::Escape);
    ASSERT_EQ(s.controller->currentUIStep, UIStep::Pause);
    EXPECT_EQ(s.game->currentGameState, GameState::GamePause);
    // The focus starts on continue, so OK at once goes on with the level's moves.
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::PAUSE_GOON);
    s.driver().tapKey(Key::Escape);  // the back key does nothing on the pause screen
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Pause);

    s.driver().tapKey(Key::Return);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);
    EXPECT_EQ(s.game->currentGameState, GameState::GamePlay);
    EXPECT_FALSE(s.hand->imgHand->activeSelf());
    EXPECT_TRUE(takeAStep(s));
}

TEST(ScreensFlow, RestartFromThePauseStartsTheLevelAfresh) {
    ScreenScene s;
    LocalData::GetInstance().levelStep[0] = 1;
    LocalData::GetInstance().levelCurMax = 3;
    LocalData::GetInstance().Gold = 70;
    playLevel(s, 2);
    ASSERT_TRUE(takeAStep(s));
    ASSERT_TRUE(s.driver().tapObject("buttonPause"));
    s.driver().advance(0.2);
    ASSERT_TRUE(s.driver().tapObject("buttonRestart"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);
    EXPECT_EQ(s.game->curStep(), 0);
    EXPECT_EQ(s.game->currentGameState, GameState::GamePlay);
    EXPECT_EQ(LocalData::GetInstance().Gold, 70);
    s.driver().step();
    EXPECT_GT(livePieces(s), 0);
}

TEST(ScreensFlow, MenuFromThePauseClearsTheBoardAndLeavesThePauseState) {
    ScreenScene s;
    LocalData::GetInstance().levelStep[0] = 1;
    LocalData::GetInstance().levelCurMax = 3;
    playLevel(s, 2);
    ASSERT_TRUE(s.driver().tapObject("buttonPause"));
    s.driver().advance(0.2);
    ASSERT_TRUE(s.driver().tapObject("ViewPause/frame/buttonMenu"));
    s.driver().step();
    EXPECT_EQ(s.controller->currentUIStep, UIStep::SelectLevel);
    EXPECT_FALSE(isShown(s.scene(), "ViewGame"));
    EXPECT_EQ(livePieces(s), 0);
    EXPECT_EQ(s.game->currentGameState, GameState::GamePause);
    // The next level start plays again.
    ASSERT_TRUE(s.driver().tapObject("buttonLevel2"));
    EXPECT_EQ(s.game->currentGameState, GameState::GamePlay);
}

TEST(ScreensFlow, ConfirmOnThePuzzleTakesAMoveBackForFiftyGold) {
    ScreenScene s;
    LocalData::GetInstance().levelStep[0] = 1;
    LocalData::GetInstance().levelCurMax = 3;
    LocalData::GetInstance().Gold = 60;
    playLevel(s, 2);
    ASSERT_TRUE(takeAStep(s));
    const int steps = s.game->curStep();
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.game->curStep(), steps - 1);
    EXPECT_EQ(LocalData::GetInstance().Gold, 10);
    ASSERT_TRUE(takeAStep(s));
    s.driver().tapKey(Key::JoystickButton0);  // 10 gold is not enough
    EXPECT_EQ(s.controller->currentUIStep, UIStep::TipsPanel);
    EXPECT_EQ(LocalData::GetInstance().Gold, 10);
    s.driver().advance(1.1);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);
}

TEST(ScreensFlow, BackKeyOnTheResultGoesToTheLevelSelection) {
    ScreenScene s;
    playLevel(s, 0);
    s.driver().tapKey(Key::LeftArrow);
    s.driver().advance(1.1);
    ASSERT_EQ(s.controller->currentUIStep, UIStep::Win);
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::SelectLevel);
    EXPECT_FALSE(isShown(s.scene(), "ViewGame"));
    EXPECT_EQ(s.select->textPage->text, "1 / 10");
}

TEST(ScreensFlow, ASkippedLevelEndsOnTheResultWithTenGoldAndUnlocksTheNext) {
    ScreenScene s;
    LocalData& data = LocalData::GetInstance();
    data.levelStep[0] = 1;
    data.levelCurMax = 3;
    data.Gold = 100;
    playLevel(s, 2);
    ASSERT_TRUE(s.driver().tapObject("buttonJump"));
    EXPECT_EQ(data.Gold, 0);
    s.driver().advance(1.1);
    ASSERT_EQ(s.controller->currentUIStep, UIStep::Win);
    EXPECT_EQ(s.win->textGold->text, "10");
    EXPECT_EQ(data.Gold, 10);
    EXPECT_EQ(data.levelCurMax, 4);
    EXPECT_EQ(data.levelStep[2], 0);
    EXPECT_FALSE(s.win->imageNewScore->gameObject().activeSelf());
    EXPECT_EQ(s.game->textGold->text, "10");
}
