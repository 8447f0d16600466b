// The board rules: moves, pushes, tile codes, counts, held-direction flags, step counting and
// sounds, on the real puzzle screen.

#include <gtest/gtest.h>

#include "player/AudioManager.h"
#include "puzzle/Box.h"
#include "puzzle/Player.h"
#include "player/LocalData.h"
#include "tests/puzzle/PuzzleScene.h"

using puzzle_test::PuzzleScene;

namespace {

class PuzzleBoard : public ::testing::Test {
protected:
    PuzzleBoard() { scene.startLevel(3); }

    void holdAll() { game().isUp() = game().isDown() = game().isLeft() = game().isRight() = true; }
    bool anyHeld() { return game().isUp() || game().isDown() || game().isLeft() || game().isRight(); }
    ViewGame& game() { return scene.game(); }

    PuzzleScene scene;
};

TEST_F(PuzzleBoard, LevelOneIsWonByOnePushToTheLeft) {
    scene.startLevel(0);
    ASSERT_EQ(scene.code(8, 6), 5);
    ASSERT_EQ(scene.code(8, 7), 3);
    ASSERT_EQ(scene.code(8, 8), 2);
    EXPECT_EQ(game().targetNum(), 1);
    EXPECT_EQ(game().currentCompleteNum(), 0);

    game().Move(Direction::LEFT);

    EXPECT_EQ(scene.code(8, 6), 8);
    EXPECT_EQ(scene.code(8, 7), 2);
    EXPECT_EQ(scene.code(8, 8), 0);
    EXPECT_EQ(game().playerIndX(), 8);
    EXPECT_EQ(game().playerIndY(), 7);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().currentCompleteNum(), 1);
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
}

TEST_F(PuzzleBoard, WalkingOntoATargetAndOffAgain) {
    scene.loadBoard({"#####", "#@.-#", "#-$.#", "#####"});
    game().Move(Direction::RIGHT);
    EXPECT_EQ(scene.code(1, 1), 0);
    EXPECT_EQ(scene.code(1, 2), 7);
    EXPECT_EQ(game().playerIndY(), 2);
    game().Move(Direction::RIGHT);
    EXPECT_EQ(scene.code(1, 2), 5);
    EXPECT_EQ(scene.code(1, 3), 2);
    EXPECT_EQ(game().curStep(), 2);
    EXPECT_EQ(game().currentCompleteNum(), 0);
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
}

TEST_F(PuzzleBoard, PushingOffATargetAndFromTargetToTarget) {
    // Two targets in a row with a box on the first, a second box already on its target.
    scene.loadBoard({"######", "#@*.-#", "#---*#", "######"});
    EXPECT_EQ(game().targetNum(), 3);
    EXPECT_EQ(game().currentCompleteNum(), 2);

    game().Move(Direction::RIGHT);  // from target to target: down and up again, then the win test
    EXPECT_EQ(scene.code(1, 2), 7);
    EXPECT_EQ(scene.code(1, 3), 8);
    EXPECT_EQ(game().currentCompleteNum(), 2);
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);

    game().Move(Direction::RIGHT);  // off its target onto floor
    EXPECT_EQ(scene.code(1, 3), 7);
    EXPECT_EQ(scene.code(1, 4), 3);
    EXPECT_EQ(scene.code(1, 2), 5);
    EXPECT_EQ(game().currentCompleteNum(), 1);
    ASSERT_TRUE(game().boxes()[1][4]);
    EXPECT_FALSE(game().boxes()[1][3]);
    EXPECT_EQ(game().boxes()[1][4]->image->sprite, game().boxes()[1][4]->normalSprite);
}

TEST_F(PuzzleBoard, TheLastBoxOnATargetWinsInTheMiddleOfThePush) {
    scene.loadBoard({"#####", "#@$.#", "#####"});
    game().isRight() = true;
    game().Move(Direction::RIGHT);
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    EXPECT_FALSE(anyHeld());
    // The player's half of the winning push still happened.
    EXPECT_EQ(scene.code(1, 2), 2);
    EXPECT_EQ(game().playerIndY(), 2);
    EXPECT_EQ(game().boxes()[1][3]->image->sprite, game().boxes()[1][3]->onTargetSprite);
    // A won level takes no further move.
    game().Move(Direction::LEFT);
    EXPECT_EQ(game().playerIndY(), 2);
    EXPECT_EQ(game().curStep(), 1);
}

TEST_F(PuzzleBoard, BlockedPushesClearTheHeldFlagsAndChangeNothing) {
    struct Case {
        const char* what;
        std::string line;
    };
    for (const Case& c : {Case{"box behind the box", "#@$$-.#"}, Case{"box on a target behind", "#@$*-.#"},
                          Case{"wall behind the box", "#@$#-.#"}, Case{"air behind the box", "#@$ -.#"}}) {
        SCOPED_TRACE(c.what);
        scene.loadBoard({"#######", c.line, "#-----#", "#######"});
        const MapContainer::Grid before = game().snapshoot();
        holdAll();
        game().Move(Direction::RIGHT);
        EXPECT_EQ(game().snapshoot(), before);
        EXPECT_EQ(game().curStep(), 0);
        EXPECT_FALSE(anyHeld());
    }
}

TEST_F(PuzzleBoard, WalkingIntoAWallKeepsTheHeldFlagsButTurnsThePlayer) {
    scene.loadBoard({"####", "#@-#", "####"});
    const MapContainer::Grid before = game().snapshoot();
    holdAll();
    game().Move(Direction::UP);
    EXPECT_EQ(game().snapshoot(), before);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_TRUE(game().isUp() && game().isDown() && game().isLeft() && game().isRight());
    EXPECT_EQ(game().player()->objAni[0]->currentState(), "daiji_hou");
}

TEST_F(PuzzleBoard, BoxesAndThePlayerOnTargetsAtTheStartCount) {
    scene.loadBoard({"######", "#+*$.#", "######"});
    EXPECT_EQ(game().targetNum(), 3);
    EXPECT_EQ(game().currentCompleteNum(), 1);
    EXPECT_EQ(game().playerIndX(), 1);
    EXPECT_EQ(game().playerIndY(), 1);
    ASSERT_TRUE(game().boxes()[1][2] && game().boxes()[1][3]);
    EXPECT_EQ(game().boxes()[1][2]->image->sprite, game().boxes()[1][2]->onTargetSprite);
    EXPECT_EQ(game().boxes()[1][3]->image->sprite, game().boxes()[1][3]->normalSprite);
}

TEST_F(PuzzleBoard, PausedOrWonTheBoardDoesNotEvenTurnThePlayer) {
    for (GameState state : {GameState::GamePause, GameState::GameWin}) {
        scene.loadBoard({"#####", "#@--#", "#####"});
        game().currentGameState = state;
        const platform::Vec3 scale = game().player()->transform().localScale;
        game().Move(Direction::LEFT);
        game().Move(Direction::RIGHT);
        EXPECT_EQ(game().playerIndY(), 1);
        EXPECT_EQ(game().curStep(), 0);
        EXPECT_EQ(game().player()->transform().localScale, scale);
        EXPECT_EQ(game().player()->objAni[0]->currentState(), "daiji");
        game().currentGameState = GameState::GamePlay;
    }
}

TEST_F(PuzzleBoard, TheStepCountNeverDropsBelowZeroAndDrivesTheUndoLook) {
    LocalData::GetInstance().Gold = 100;  // two undos
    scene.loadBoard({"#####", "#@--#", "#####"});
    EXPECT_EQ(game().imageBtnBack->sprite, game().spriteBtnBack[0]);
    game().buttonStepBack->Press();
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().textStep->text, "0");
    game().Move(Direction::RIGHT);
    game().Move(Direction::LEFT);
    EXPECT_EQ(game().textStep->text, "2");
    EXPECT_EQ(game().imageBtnBack->sprite, game().spriteBtnBack[1]);
    game().buttonStepBack->Press();
    game().buttonStepBack->Press();
    game().buttonStepBack->Press();
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().textStep->text, "0");
    EXPECT_EQ(game().imageBtnBack->sprite, game().spriteBtnBack[0]);
    EXPECT_EQ(LocalData::GetInstance().GetGold(), 0);
}

TEST_F(PuzzleBoard, AWalkSoundsTwoFootstepsAPushOntoATargetRightThenTwo) {
    scene.loadBoard({"######", "#@-$.#", "######"});
    const platform::ClipId foot = scene.effect(AudioManager::SoundFoot);
    const platform::ClipId right = scene.effect(AudioManager::SoundRight);
    game().Move(Direction::RIGHT);
    EXPECT_EQ(scene.takeEffects(), (std::vector<platform::ClipId>{foot, foot}));
    game().Move(Direction::RIGHT);
    EXPECT_EQ(scene.takeEffects(), (std::vector<platform::ClipId>{right, foot, foot}));
    game().currentGameState = GameState::GamePlay;
    game().Move(Direction::RIGHT);  // blocked: silent
    EXPECT_TRUE(scene.takeEffects().empty());
}

TEST_F(PuzzleBoard, AnOpenGridEdgeStopsTheMoveInsteadOfLeavingTheGrid) {
    // A grid that breaks the enclosure rule: the player stands on the edge.
    scene.loadBoard({"@$-"});
    game().Move(Direction::UP);
    game().Move(Direction::LEFT);
    EXPECT_EQ(game().playerIndX(), 0);
    EXPECT_EQ(game().playerIndY(), 0);
    EXPECT_EQ(game().curStep(), 0);
}

}  // namespace
