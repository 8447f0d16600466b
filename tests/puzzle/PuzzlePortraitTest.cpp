// A phone held upright: in a portrait window the canvas stands 720 x 1280 and the puzzle
// screen lays itself out for it (counters above the board, the board across the width,
// buttons and the direction cross below); dialogs fit the width; turning the window while
// playing keeps the level and its state.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "puzzle/BoardFit.h"
#include "puzzle/MapContainer.h"
#include "screens/UIStep.h"
#include "screens/ViewController.h"
#include "screens/ViewWin.h"
#include "tests/puzzle/PuzzleScene.h"

using puzzle_test::DrawnBoard;
using puzzle_test::OnCanvas;
using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

float Top(const platform::Rect& r) { return r.cy + r.h / 2; }
float Bottom(const platform::Rect& r) { return r.cy - r.h / 2; }

TEST(PuzzlePortrait, EveryWindowShapeFitsEveryLevelIntoItsFrame) {
    for (platform::Vec2 window : {platform::Vec2{1280, 720}, platform::Vec2{800, 480}, platform::Vec2{720, 1280},
                                  platform::Vec2{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        PuzzleScene scene(SceneOptions{.window = window});
        ViewGame& game = scene.game();
        const bool portrait = window.y > window.x;
        EXPECT_EQ(scene.driver().engine().canvasFit().portrait(), portrait);
        for (int level : {0, 3, 94}) {
            SCOPED_TRACE(level + 1);
            scene.startLevel(level);
            const platform::Rect frame = game.pieces.boardFrame;
            const platform::Rect board = DrawnBoard(game);
            EXPECT_NEAR(board.cx, frame.cx, 0.01);
            EXPECT_NEAR(board.cy, frame.cy, 0.01);
            const float cell = game.objsParent()->transform().localScale.x * static_cast<float>(MapContainer::UNIT_WH);
            const bool fills = std::abs(board.w - frame.w) < 0.01f || std::abs(board.h - frame.h) < 0.01f;
            EXPECT_TRUE(fills || std::abs(cell - game.pieces.maxCellSize) < 0.01f) << board.w << " x " << board.h;
            // Upright, the board spans nearly the whole width.
            if (portrait) {
                EXPECT_GT(frame.w, 0.85f * 720);
            }
        }
    }
}

TEST(PuzzlePortrait, CountersAboveTheBoardButtonsAndTheCrossBelowAllOnTheCanvas) {
    PuzzleScene scene(SceneOptions{.window = {720, 1280}});
    scene.startLevel(3);
    const platform::Rect frame = scene.game().pieces.boardFrame;
    for (const char* name : {"plateLevel", "plateStep", "plateGold"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(Bottom(OnCanvas(*scene.find(name))), Top(frame));
    }
    for (const char* name : {"buttonPause", "buttonStepBack", "buttonAgain", "buttonJump", "buttonUp", "buttonDown",
                             "buttonLeft", "buttonRight"}) {
        SCOPED_TRACE(name);
        const platform::Rect r = OnCanvas(*scene.find(name));
        EXPECT_LT(Top(r), Bottom(frame));
        EXPECT_GE(r.cx - r.w / 2, -360.0f);
        EXPECT_LE(r.cx + r.w / 2, 360.0f);
        EXPECT_GE(Bottom(r), -640.0f);
    }
    // The scenery covers the upright canvas, and the mat of its own lies under the board.
    const platform::Rect back = OnCanvas(scene.game().imageMapBack()->gameObject());
    EXPECT_GE(back.w, 719.5f);
    EXPECT_GE(back.h, 1279.5f);
    // Drawn at its own size (a stretched whole-screen picture costs the software renderer
    // most of a frame).
    const platform::Vec2 lookSize = scene.driver().backend().spriteSize(scene.game().imageMapBack()->sprite);
    EXPECT_NEAR(back.w, lookSize.x, 0.5);
    EXPECT_NEAR(back.h, lookSize.y, 0.5);
    EXPECT_TRUE(scene.shown("imageMat"));
    EXPECT_GE(OnCanvas(scene.game().backdrop.imageMat->gameObject()).w, frame.w);
}

TEST(PuzzlePortrait, TurningTheWindowWhilePlayingKeepsTheLevelAndItsState) {
    PuzzleScene scene(SceneOptions{.gold = 500});
    ViewGame& game = scene.game();
    scene.startLevel(3);
    const platform::Vec3 landscapeUndo = scene.find("buttonStepBack")->transform().localPosition;
    const platform::Rect landscapeFrame = game.pieces.boardFrame;
    for (Direction dir : {Direction::LEFT, Direction::UP, Direction::RIGHT, Direction::DOWN}) scene.key(dir);
    scene.driver().advance(0.3);
    const MapContainer::Grid board = game.snapshoot();
    const int steps = game.curStep(), line = game.playerIndX(), row = game.playerIndY();
    ASSERT_GT(steps, 0);

    scene.driver().backend().resizeWindow({720, 1280});
    scene.driver().step(2);
    EXPECT_EQ(game.snapshoot(), board);
    EXPECT_EQ(game.curStep(), steps);
    EXPECT_EQ(game.playerIndX(), line);
    EXPECT_EQ(game.playerIndY(), row);
    EXPECT_EQ(game.textStep->text, std::to_string(steps));
    EXPECT_TRUE(scene.controller().currentUIStep == UIStep::Game);
    EXPECT_GT(game.pieces.boardFrame.cy, landscapeFrame.cy);  // the board moved up, under the counters
    EXPECT_NEAR(DrawnBoard(game).cx, game.pieces.boardFrame.cx, 0.01);
    // A move and an undo still work upright.
    game.ClickStepBack();
    EXPECT_EQ(game.curStep(), steps - 1);

    scene.driver().backend().resizeWindow({1280, 720});
    scene.driver().step(2);
    EXPECT_EQ(scene.find("buttonStepBack")->transform().localPosition, landscapeUndo);
    EXPECT_EQ(game.pieces.boardFrame.cy, landscapeFrame.cy);
    EXPECT_FALSE(scene.shown("imageMat"));
}

TEST(PuzzlePortrait, TheResultDialogFitsTheUprightWidth) {
    PuzzleScene scene(SceneOptions{.window = {720, 1280}});
    scene.startLevel(0);
    scene.key(Direction::LEFT);
    scene.driver().advance(2.0);
    ASSERT_TRUE(scene.shown("ViewWin"));
    platform::GameObject* frameObject = scene.win().gameObject().Find("frame");
    platform::GameObject* veilObject = scene.win().gameObject().Find("veil");
    ASSERT_TRUE(frameObject && veilObject);
    const platform::Rect frame = OnCanvas(*frameObject);
    EXPECT_LE(frame.w, 720.0f);
    EXPECT_GT(frame.w, 0.85f * 720);  // fitted to the width, not shrunk with the whole landscape canvas
    const platform::Rect veil = OnCanvas(*veilObject);
    EXPECT_GE(veil.h, 1279.5f);
}

}  // namespace
