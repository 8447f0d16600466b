// The puzzle screen's flow: level start, the win one second later, restart and level start
// cancelling a pending win, the level skip, pause, the first-level guide and the gold
// indicator.

#include <gtest/gtest.h>

#include "player/AudioManager.h"
#include "player/LocalData.h"
#include "puzzle/GameController.h"
#include "puzzle/PrefabGoldJian.h"
#include "screens/TipsPanel.h"
#include "screens/ViewPause.h"
#include "screens/ViewWin.h"
#include "tests/puzzle/PuzzleScene.h"

using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

class PuzzleFlow : public ::testing::Test {
protected:
    explicit PuzzleFlow(SceneOptions options = {.gold = 100}) : scene(options) {}
    ViewGame& game() { return scene.game(); }
    LocalData& data() { return LocalData::GetInstance(); }

    PuzzleScene scene;
};

TEST_F(PuzzleFlow, ALevelStartsWithAFreshBoardAndTheSelectedLevelsLooks) {
    scene.startLevel(1);
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Game);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().textStep->text, "0");
    EXPECT_EQ(game().textGold->text, "100");
    EXPECT_EQ(game().curMapIndex(), 1);
    EXPECT_EQ(game().imageMapBack()->sprite, game().spriteMapBack()[1]);
    EXPECT_FALSE(scene.shown("objHand"));
    EXPECT_FALSE(scene.shown("objGuidText"));
    EXPECT_EQ(game().snapshoot(), MapContainer::snapshoot);
    EXPECT_TRUE(scene.log().contains("ViewGame InitGame"));

    scene.startLevel(4);
    EXPECT_EQ(game().curMapIndex(), 0);
    EXPECT_EQ(game().imageMapBack()->sprite, game().spriteMapBack()[0]);
}

TEST_F(PuzzleFlow, TheResultScreenOpensOneSecondAfterTheWinningPush) {
    scene.startLevel(0);
    scene.key(Direction::LEFT);
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    scene.driver().advance(0.9);
    EXPECT_FALSE(scene.shown("ViewWin"));
    EXPECT_GT(game().objsParent()->childCount(), 0);
    scene.takeEffects();
    scene.driver().advance(0.15);
    EXPECT_TRUE(scene.shown("ViewWin"));
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Win);
    EXPECT_EQ(scene.win().type, 1);
    EXPECT_EQ(game().objsParent()->childCount(), 0);
    EXPECT_EQ(game().rectCorParent()->childCount(), 0);
    // The counts survive the cleared board for the result screen.
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().currentCompleteNum(), game().targetNum());
    const auto played = scene.takeEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), scene.effect(AudioManager::SoundGameWin)), played.end());
}

TEST_F(PuzzleFlow, DuringTheWinDelayKeysAndButtonsMoveNothing) {
    scene.startLevel(3);
    scene.loadBoard({"######", "#@$.-#", "#----#", "######"});
    scene.key(Direction::RIGHT);
    ASSERT_EQ(game().currentGameState, GameState::GameWin);
    scene.key(Direction::DOWN);
    game().SetDirection(true, Direction::DOWN);
    scene.driver().advance(0.5);
    EXPECT_EQ(game().playerIndX(), 1);
    EXPECT_EQ(game().curStep(), 1);
}

TEST_F(PuzzleFlow, ARestartDuringTheWinDelayCancelsTheResultScreen) {
    scene.startLevel(0);
    scene.key(Direction::LEFT);
    scene.driver().advance(0.5);
    game().buttonAgain->Press();
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    scene.driver().advance(1.5);
    EXPECT_FALSE(scene.shown("ViewWin"));
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Game);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(scene.code(8, 7), 3);
    EXPECT_EQ(data().levelStep[0], 1);  // nothing recorded or paid
    EXPECT_EQ(data().GetGold(), 100);
}

TEST_F(PuzzleFlow, ALevelStartDuringTheWinDelayCancelsTheResultScreen) {
    scene.startLevel(0);
    scene.key(Direction::LEFT);
    scene.driver().advance(0.5);
    scene.startLevel(5);
    scene.driver().advance(1.5);
    EXPECT_FALSE(scene.shown("ViewWin"));
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_EQ(GameController::GetInstance().currentLevel, 5);
}

TEST_F(PuzzleFlow, ARestartIsFreeAndEmptiesStepsAndHistory) {
    scene.startLevel(1);
    const MapContainer::Grid start = game().snapshoot();
    scene.key(Direction::DOWN);
    scene.key(Direction::DOWN);
    ASSERT_EQ(game().curStep(), 2);
    game().buttonAgain->Press();
    scene.driver().step();
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().textStep->text, "0");
    EXPECT_EQ(game().pBackXY().size(), 1u);
    EXPECT_EQ(game().snapshoot(), start);
    EXPECT_EQ(data().GetGold(), 100);
    // One fresh set of pieces, the old ones gone at the end of the frame.
    EXPECT_EQ(scene.driver().scene().FindGameObjectsWithTag("player").size(), 1u);
}

TEST_F(PuzzleFlow, SkipWithExactlyOneHundredGold) {
    scene.startLevel(1);
    game().buttonJump->Press();
    EXPECT_EQ(data().GetGold(), 0);
    EXPECT_EQ(game().textGold->text, "0");
    EXPECT_EQ(scene.stores().values().getInt("gold", -1), 0);
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    // A second skip in the delay costs nothing more.
    data().Gold = 100;
    game().buttonJump->Press();
    EXPECT_EQ(data().GetGold(), 100);
    data().Gold = 0;

    scene.driver().advance(0.9);
    EXPECT_FALSE(scene.shown("ViewWin"));
    scene.driver().advance(0.15);
    EXPECT_TRUE(scene.shown("ViewWin"));
    EXPECT_NE(game().currentCompleteNum(), game().targetNum());  // skipped, not solved
}

TEST_F(PuzzleFlow, SkipWithNinetyNineGoldShowsTheMessageOnly) {
    scene.startLevel(1);
    data().Gold = 99;
    game().buttonJump->Press();
    EXPECT_EQ(scene.tips().textInfo->text, "gold not enough");
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::TipsPanel);
    EXPECT_EQ(data().GetGold(), 99);
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    scene.driver().advance(1.5);
    EXPECT_FALSE(scene.shown("ViewWin"));
}

TEST_F(PuzzleFlow, PauseStopsTheMusicAndTheMovesUntilContinue) {
    scene.startLevel(1);
    scene.key(Direction::DOWN);
    game().buttonPause->Press();
    EXPECT_EQ(game().currentGameState, GameState::GamePause);
    EXPECT_TRUE(scene.shown("ViewPause"));
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Pause);
    EXPECT_EQ(scene.pause().upState, GameState::GamePlay);
    EXPECT_EQ(scene.driver().audio().musicVolume(), 0.0f);

    const int line = game().playerIndX();
    scene.key(Direction::DOWN);
    game().buttonPause->Press();  // the pause button beneath the pause screen
    EXPECT_EQ(game().playerIndX(), line);

    ASSERT_TRUE(scene.driver().tapObject("buttonGoon"));
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_FALSE(scene.shown("ViewPause"));
    scene.key(Direction::DOWN);
    EXPECT_EQ(game().playerIndX(), line + 1);
}

TEST_F(PuzzleFlow, ThePauseScreensRestartAlsoCancelsNothingAndStartsOver) {
    scene.startLevel(1);
    scene.key(Direction::DOWN);
    game().buttonPause->Press();
    ASSERT_TRUE(scene.driver().tapObject("buttonRestart"));
    scene.driver().step();
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Game);
}

// In the second between the winning push and the result screen the puzzle is no longer
// played: undo neither opens its message panel (whose closing would hand the step back to
// the puzzle under the result screen) nor takes the winning push back.
TEST_F(PuzzleFlow, UndoInTheWinDelayDoesNothingWhateverTheGold) {
    for (int gold : {0, 100}) {
        SCOPED_TRACE(gold);
        scene.startLevel(0);
        data().Gold = gold;
        data().levelStep[0] = 5;  // a best of 5 to beat with 1 step: 100 + 5 x 4 gold
        scene.key(Direction::LEFT);
        ASSERT_EQ(game().currentGameState, GameState::GameWin);
        game().buttonStepBack->Press();
        EXPECT_EQ(scene.controller().currentUIStep, UIStep::Game);
        EXPECT_FALSE(scene.shown("TipsPanel"));
        EXPECT_EQ(game().curStep(), 1);

        scene.driver().advance(1.5);
        EXPECT_EQ(scene.controller().currentUIStep, UIStep::Win);
        EXPECT_EQ(scene.win().textTitle->text, "Level complete!");
        EXPECT_EQ(data().levelStep[0], 1);
        EXPECT_EQ(data().GetGold(), gold + 120);
        ASSERT_TRUE(scene.driver().tapObject("buttonNext"));  // the result screen answers
        EXPECT_EQ(scene.controller().currentUIStep, UIStep::Game);
    }
}

// A message panel that is still up when the result screen opens over it leaves the result
// screen's step when it closes.
TEST_F(PuzzleFlow, AMessagePanelClosingUnderTheResultScreenKeepsItsStep) {
    scene.startLevel(1);
    scene.controller().ShowOrHideUI(UIStep::TipsPanel, true, "gold not enough", 0);
    scene.controller().ShowOrHideUI(UIStep::Win, true, "", 1);
    scene.driver().advance(1.5);
    EXPECT_FALSE(scene.shown("TipsPanel"));
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Win);
    ASSERT_TRUE(scene.driver().tapObject("buttonNext"));
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Game);
}

// A paid skip always reaches its result: a restart in the delay is not taken.
TEST_F(PuzzleFlow, ARestartAfterAPaidSkipStillShowsTheSkipsResult) {
    scene.startLevel(1);
    data().levelCurMax = 2;
    scene.key(Direction::DOWN);
    game().buttonJump->Press();
    ASSERT_EQ(data().GetGold(), 0);
    scene.driver().advance(0.5);
    game().buttonAgain->Press();
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    scene.driver().advance(0.6);
    ASSERT_TRUE(scene.shown("ViewWin"));
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Win);
    EXPECT_EQ(scene.stores().values().getInt("gold", -1), 10);  // 100 spent, the skip's 10 paid
    EXPECT_EQ(data().levelCurMax, 3);  // unlocked as described for a skip
    EXPECT_EQ(data().levelStep[1], 0);  // no best for a skip
    EXPECT_EQ(scene.win().textTitle->text, "Level skipped");
    EXPECT_EQ(scene.win().textTitleShadow->text, "Level skipped");
    EXPECT_EQ(scene.win().textCurrentStep->text, "1");
    EXPECT_EQ(scene.win().textGold->text, "10");

    // The next result of a solved level is titled as solved again.
    ASSERT_TRUE(scene.driver().tapObject("buttonMenu"));
    scene.startLevel(0);
    scene.key(Direction::LEFT);
    scene.driver().advance(1.1);
    EXPECT_EQ(scene.win().textTitle->text, "Level complete!");
}

class PuzzleGuide : public PuzzleFlow {
protected:
    PuzzleGuide() : PuzzleFlow(SceneOptions{.gold = 500, .guideDone = false}) { scene.startLevel(0); }
};

TEST_F(PuzzleGuide, TheGuideShowsAndOnlyLeftWorks) {
    EXPECT_TRUE(game().GetGuidShow());
    EXPECT_TRUE(scene.shown("objHand"));
    EXPECT_TRUE(scene.shown("objGuidText"));
    scene.takeEffects();
    for (Direction dir : {Direction::RIGHT, Direction::UP, Direction::DOWN}) scene.key(dir);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().playerIndY(), 8);
    // Pause, undo, restart and skip do nothing, not even click.
    game().buttonPause->Press();
    game().buttonStepBack->Press();
    game().buttonAgain->Press();
    game().buttonJump->Press();
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_EQ(data().GetGold(), 500);
    EXPECT_TRUE(scene.takeEffects().empty());

    scene.key(Direction::LEFT);
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    scene.driver().advance(1.1);
    EXPECT_FALSE(scene.shown("objHand"));
    EXPECT_FALSE(scene.shown("objGuidText"));
    ASSERT_TRUE(scene.shown("ViewWin"));
    // The result screen records the level: the guide is over and the next level starts.
    EXPECT_EQ(data().levelStep[0], 1);
    EXPECT_FALSE(game().GetGuidShow());
    ASSERT_TRUE(scene.driver().tapObject("buttonNext"));
    EXPECT_EQ(GameController::GetInstance().currentLevel, 1);
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_FALSE(scene.shown("objHand"));
}

TEST_F(PuzzleFlow, TheGoldIndicatorRisesFadesAndGoesAfterTwoSeconds) {
    scene.startLevel(1);
    game().CreateGoldJian(-50);
    ASSERT_EQ(game().parentGoldJian()->childCount(), 2);
    platform::GameObject* object = game().parentGoldJian()->child(1);
    auto* indicator = object->GetComponent<PrefabGoldJian>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->textNum->text, "-50");
    EXPECT_EQ(object->transform().localScale, platform::Vec3::uniform(1.5f));
    EXPECT_EQ(object->transform().localPosition, game().mbPos()->transform().localPosition);
    scene.driver().advance(1.9);
    ASSERT_EQ(game().parentGoldJian()->childCount(), 2);
    EXPECT_GT(object->transform().localPosition.y, 100.0f);
    EXPECT_LT(indicator->textNum->color.a, 0.5f);
    scene.driver().advance(0.2);
    EXPECT_EQ(game().parentGoldJian()->childCount(), 1);
}

}  // namespace
