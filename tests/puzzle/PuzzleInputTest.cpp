// Move input: arrow keys, held direction buttons that repeat every 0.3 seconds, swipes past
// 5 % of the screen width, how the three keep out of each other's way, and the guide.

#include <gtest/gtest.h>

#include "puzzle/GameHanddler.h"
#include "tests/puzzle/PuzzleScene.h"

using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

class PuzzleInput : public ::testing::Test {
protected:
    explicit PuzzleInput(SceneOptions options = {}) : scene(options) {}
    ViewGame& game() { return scene.game(); }
    platform::HeadlessDriver& driver() { return scene.driver(); }
    platform::Vec2 centreOf(const std::string& name) { return driver().canvasCentreOf(*scene.find(name)); }
    // An open floor with room in every direction, the player in the middle.
    void openFloor() {
        scene.startLevel(3);
        scene.loadBoard({"###########", "#---------#", "#---------#", "#---------#", "#----@----#", "#---------#",
                         "#---------#", "#---------#", "###########"});
    }
    // Window pixels (y up) of the board's centre: nothing there takes pointer events.
    static constexpr platform::Vec2 BOARD_CENTRE{640, 360};

    PuzzleScene scene;
};

TEST_F(PuzzleInput, OneArrowKeyPressIsOneMoveAndHoldingDoesNotRepeat) {
    openFloor();
    driver().pressKey(platform::Key::RightArrow);
    driver().advance(1.0);
    driver().releaseKey(platform::Key::RightArrow);
    EXPECT_EQ(game().playerIndY(), 6);
    EXPECT_EQ(game().curStep(), 1);
}

TEST_F(PuzzleInput, LeftAndUpInTheSameFrameMoveUpOnly) {
    openFloor();
    for (int key : {platform::Key::LeftArrow, platform::Key::UpArrow})
        driver().queue(platform::InputEvent{.type = platform::InputEvent::Type::KeyDown, .key = key});
    driver().step();
    EXPECT_EQ(game().playerIndX(), 3);
    EXPECT_EQ(game().playerIndY(), 5);
    EXPECT_EQ(game().curStep(), 1);
}

TEST_F(PuzzleInput, AHeldButtonMovesAtOnceThenEveryThreeTenthsOfASecond) {
    openFloor();
    driver().pointerDown(centreOf("buttonRight"));
    EXPECT_EQ(game().playerIndY(), 6);  // in the frame of the touch
    EXPECT_EQ(scene.find("buttonRight")->transform().localScale, platform::Vec3::uniform(1.2f));
    driver().advance(0.25);
    EXPECT_EQ(game().playerIndY(), 6);
    driver().advance(0.1);
    EXPECT_EQ(game().playerIndY(), 7);
    driver().advance(0.3);
    EXPECT_EQ(game().playerIndY(), 8);
    driver().advance(0.3);  // the wall: it keeps trying without moving
    EXPECT_EQ(game().playerIndY(), 9);
    driver().advance(0.6);
    EXPECT_EQ(game().playerIndY(), 9);
    EXPECT_TRUE(game().isRight());
    EXPECT_EQ(game().curStep(), 4);

    driver().pointerUp(centreOf("buttonRight"));
    EXPECT_FALSE(game().isRight());
    EXPECT_EQ(game().handdlerType, 0);
    EXPECT_EQ(scene.find("buttonRight")->transform().localScale, platform::Vec3::one());
}

TEST_F(PuzzleInput, AHeldButtonStopsRepeatingAtABoxThatCannotMove) {
    scene.startLevel(3);
    scene.loadBoard({"#######", "#@-$$.#", "#######"});
    driver().pointerDown(centreOf("buttonRight"));
    EXPECT_EQ(game().playerIndY(), 2);
    driver().advance(0.35);  // the blocked push
    EXPECT_FALSE(game().isRight());
    driver().advance(1.0);
    EXPECT_EQ(game().playerIndY(), 2);
    EXPECT_EQ(game().curStep(), 1);
}

TEST_F(PuzzleInput, SlidingOntoAnotherButtonSwitchesTheDirection) {
    openFloor();
    driver().pointerDown(centreOf("buttonRight"));
    driver().pointerMove(centreOf("buttonDown"));
    EXPECT_FALSE(game().isRight());
    EXPECT_TRUE(game().isDown());
    EXPECT_EQ(game().playerIndX(), 5);
    EXPECT_EQ(game().playerIndY(), 6);
    driver().pointerUp(centreOf("buttonDown"));
    EXPECT_FALSE(game().isDown());
}

TEST_F(PuzzleInput, APointerThatIsNotPressedNeverPressesAButton) {
    openFloor();
    driver().pointerMove(centreOf("buttonUp"));
    driver().advance(0.5);
    EXPECT_FALSE(game().isUp());
    EXPECT_EQ(game().curStep(), 0);
}

TEST_F(PuzzleInput, ASwipeJustUnderTheThresholdDoesNothingJustOverMovesOnce) {
    openFloor();
    auto* swipe = game().gameObject().GetComponent<GameHanddler>();
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->fingerActionSensitivity, 64.0f);
    driver().pointerDownPixels(BOARD_CENTRE);
    driver().pointerMovePixels({BOARD_CENTRE.x + 60, BOARD_CENTRE.y});
    EXPECT_EQ(game().curStep(), 0);
    driver().pointerMovePixels({BOARD_CENTRE.x + 65, BOARD_CENTRE.y});
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().playerIndY(), 6);
    EXPECT_EQ(game().handdlerType, 2);
    driver().pointerMovePixels({BOARD_CENTRE.x + 300, BOARD_CENTRE.y});
    driver().pointerUpPixels({BOARD_CENTRE.x + 300, BOARD_CENTRE.y});
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().handdlerType, 0);
    EXPECT_EQ(swipe->fingerTouchState, GameHanddler::FINGER_STATE_NULL);

    // Up, down and the diagonal of equal parts, which counts as vertical.
    struct Case {
        platform::Vec2 by;
        int line, row;
    };
    for (Case c : {Case{{0, 70}, 3, 6}, Case{{0, -70}, 4, 6}, Case{{50, 50}, 3, 6}, Case{{-70, 0}, 3, 5}}) {
        driver().pointerDownPixels(BOARD_CENTRE);
        driver().pointerMovePixels({BOARD_CENTRE.x + c.by.x, BOARD_CENTRE.y + c.by.y});
        driver().pointerUpPixels({BOARD_CENTRE.x + c.by.x, BOARD_CENTRE.y + c.by.y});
        EXPECT_EQ(game().playerIndX(), c.line);
        EXPECT_EQ(game().playerIndY(), c.row);
    }
}

TEST_F(PuzzleInput, ASwipeOwnsItsTouchSoAButtonItReachesStaysUp) {
    openFloor();
    driver().pointerDownPixels(BOARD_CENTRE);
    driver().pointerMovePixels({BOARD_CENTRE.x + 80, BOARD_CENTRE.y});
    ASSERT_EQ(game().curStep(), 1);
    driver().pointerMove(centreOf("buttonUp"));
    driver().advance(0.5);
    EXPECT_FALSE(game().isUp());
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(scene.find("buttonUp")->transform().localScale, platform::Vec3::one());
    driver().pointerUp(centreOf("buttonUp"));
    EXPECT_EQ(game().handdlerType, 0);
}

TEST_F(PuzzleInput, WhileAButtonOwnsTheTouchNoSwipeFires) {
    openFloor();
    const platform::Vec2 start = centreOf("buttonLeft");
    driver().pointerDown(start);
    ASSERT_EQ(game().curStep(), 1);
    // Off the button, far up the screen: the held direction ends, no swipe follows.
    driver().pointerMove({start.x, start.y + 300});
    driver().advance(0.5);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_FALSE(game().isLeft());
    EXPECT_EQ(game().handdlerType, 1);
    driver().pointerUp({start.x, start.y + 300});
    EXPECT_EQ(game().handdlerType, 0);
    // The next touch swipes again.
    driver().pointerDownPixels(BOARD_CENTRE);
    driver().pointerMovePixels({BOARD_CENTRE.x, BOARD_CENTRE.y - 80});
    EXPECT_EQ(game().curStep(), 2);
}

// A touch that lands beside a direction button and slides onto it belongs to the button:
// lifting it there ends it for the swipe detector too, so no swipe fires in the next frame
// and the next press of a button is taken.
TEST_F(PuzzleInput, ATouchThatSlidesOntoAButtonNeverBecomesASwipe) {
    openFloor();
    const platform::Vec2 button = centreOf("buttonRight");
    const platform::Vec2 beside{button.x, button.y + 110};  // above the button, on no button
    driver().pointerDown(beside);
    EXPECT_EQ(game().curStep(), 0);
    driver().pointerMove(button);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().playerIndY(), 6);
    driver().pointerUp(button);
    driver().advance(0.5);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().playerIndX(), 4);
    EXPECT_EQ(game().handdlerType, 0);

    driver().pointerDown(centreOf("buttonUp"));
    EXPECT_EQ(game().curStep(), 2);
    EXPECT_EQ(game().playerIndX(), 3);
    driver().pointerUp(centreOf("buttonUp"));
}

// A tap whose press and release reach the game in the same frame still moves once.
TEST_F(PuzzleInput, APressAndReleaseInOneFrameMovesOnce) {
    openFloor();
    const platform::Vec2 at = driver().engine().canvasFit().toWindow(centreOf("buttonLeft"));
    for (auto type : {platform::InputEvent::Type::PointerDown, platform::InputEvent::Type::PointerUp})
        driver().queue(platform::InputEvent{.type = type, .pos = at});
    driver().step();
    driver().advance(1.0);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().playerIndY(), 4);
    EXPECT_FALSE(game().isLeft());
}

// A touch that began while the puzzle screen was away (on the result screen, say) is no
// swipe of the level that starts next.
TEST_F(PuzzleInput, ATouchFromBeforeTheLevelStartIsNoSwipe) {
    // Every way once: the player of level 4 can walk at least one of them.
    for (platform::Vec2 by : {platform::Vec2{300, 0}, platform::Vec2{-300, 0}, platform::Vec2{0, 300},
                              platform::Vec2{0, -300}}) {
        openFloor();
        driver().pointerDownPixels(BOARD_CENTRE);
        scene.controller().ShowOrHideUI(UIStep::Game, false);
        const platform::Vec2 end{BOARD_CENTRE.x + by.x, BOARD_CENTRE.y + by.y};
        driver().pointerMovePixels(end);
        scene.startLevel(3);
        driver().advance(0.5);
        EXPECT_EQ(game().curStep(), 0);
        driver().pointerUpPixels(end);
        EXPECT_EQ(game().curStep(), 0);
    }
}

class PuzzleInputGuide : public PuzzleInput {
protected:
    PuzzleInputGuide() : PuzzleInput(SceneOptions{.guideDone = false}) { scene.startLevel(0); }
};

TEST_F(PuzzleInputGuide, OnlyLeftFromKeysAndButtonsNoSwipes) {
    ASSERT_TRUE(game().GetGuidShow());
    for (const char* name : {"buttonUp", "buttonDown", "buttonRight"}) {
        driver().pointerDown(centreOf(name));
        driver().advance(0.4);
        driver().pointerUp(centreOf(name));
    }
    driver().pointerDownPixels(BOARD_CENTRE);
    driver().pointerMovePixels({BOARD_CENTRE.x - 200, BOARD_CENTRE.y});
    driver().pointerUpPixels({BOARD_CENTRE.x - 200, BOARD_CENTRE.y});
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);

    driver().pointerDown(centreOf("buttonLeft"));
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    EXPECT_FALSE(game().isLeft());
    driver().pointerUp(centreOf("buttonLeft"));
}

}  // namespace
