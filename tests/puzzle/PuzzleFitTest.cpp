// The board fills its frame: every level's used cells are scaled and centred in the play mat
// (up to a cell-size cap for tiny levels), a canvas point maps back to its cell at that fit,
// a message never hides a cell, and the screen shows the level's number, its best step count
// and the prices with coins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "puzzle/BoardFit.h"
#include "platform/engine/Engine.h"
#include "puzzle/MapContainer.h"
#include "puzzle/core/TileType.h"
#include "screens/ViewSystemTips.h"
#include "tests/puzzle/PuzzleScene.h"

using puzzle_test::DrawnBoard;
using puzzle_test::OnCanvas;
using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

TEST(PuzzleFit, EveryLevelFillsTheFrameCentredOnItsUsedCells) {
    PuzzleScene scene;
    ViewGame& game = scene.game();
    const platform::Rect frame = game.pieces.boardFrame;
    for (int level = 0; level < MapContainer::LEVEL_TOTAL; ++level) {
        SCOPED_TRACE(level + 1);
        scene.startLevel(level);
        const platform::Rect board = DrawnBoard(game);
        EXPECT_NEAR(board.cx, frame.cx, 0.01);
        EXPECT_NEAR(board.cy, frame.cy, 0.01);
        EXPECT_LE(board.w, frame.w + 0.01f);
        EXPECT_LE(board.h, frame.h + 0.01f);
        const float cell = game.objsParent()->transform().localScale.x * static_cast<float>(MapContainer::UNIT_WH);
        const bool fills = std::abs(board.w - frame.w) < 0.01f || std::abs(board.h - frame.h) < 0.01f;
        EXPECT_TRUE(fills || std::abs(cell - game.pieces.maxCellSize) < 0.01f) << board.w << " x " << board.h;
        // Both layers share the fit, so the floor stays beneath its pieces.
        EXPECT_EQ(game.rectCorParent()->transform().localScale, game.objsParent()->transform().localScale);
        EXPECT_EQ(game.rectCorParent()->transform().localPosition, game.objsParent()->transform().localPosition);
    }
}

TEST(PuzzleFit, TinyLevelsStopAtTheCellCapAndAnAllAirGridStaysPut) {
    const BoardGeometry geometry{-300, 290, 40};
    const platform::Rect frame{0, 0, 640, 640};
    UsedCells two;  // two cells side by side
    two.firstLine = two.lastLine = 4;
    two.firstRow = 6;
    two.lastRow = 7;
    const BoardPlacement tiny = FitBoard(two, geometry, frame, 72);
    EXPECT_FLOAT_EQ(tiny.scale, 72.0f / 40);
    const BoardPlacement none = FitBoard(UsedCells{}, geometry, frame, 72);
    EXPECT_FLOAT_EQ(none.scale, 1);
    EXPECT_EQ(none.position, (platform::Vec3{0, 0, 0}));
}

TEST(PuzzleFit, ACanvasPointMapsToTheCellUnderItAtTheCurrentFit) {
    PuzzleScene scene;
    ViewGame& game = scene.game();
    scene.startLevel(0);
    const platform::WorldTransform layer = game.objsParent()->worldTransform();
    const float half = layer.scale.x * static_cast<float>(MapContainer::UNIT_WH) / 2;
    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            const platform::Vec3 centre = layer.child({game.GetLocalPosition(row, line)}).position;
            const platform::Vec2 cellPoint = game.CellCanvasPoint(line, row);
            EXPECT_FLOAT_EQ(cellPoint.x, centre.x);
            EXPECT_FLOAT_EQ(cellPoint.y, centre.y);
            // The centre and a point just inside the square's lower right corner.
            for (platform::Vec2 point : {platform::Vec2{centre.x, centre.y},
                                         platform::Vec2{centre.x + half - 0.5f, centre.y - half + 0.5f}}) {
                int foundLine = -1, foundRow = -1;
                ASSERT_TRUE(game.CellAtCanvasPoint(point, foundLine, foundRow)) << line << "," << row;
                EXPECT_EQ(foundLine, line);
                EXPECT_EQ(foundRow, row);
            }
        }
    }
    const platform::Vec3 corner = layer.child({game.GetLocalPosition(0, 0)}).position;
    int line = -1, row = -1;
    EXPECT_FALSE(game.CellAtCanvasPoint({corner.x - half - 1, corner.y}, line, row));
    EXPECT_FALSE(game.CellAtCanvasPoint({corner.x, corner.y + half + 1}, line, row));
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    constexpr float TOUCH = 0.01f;  // rects that only share an edge do not overlap
    return std::abs(a.cx - b.cx) < (a.w + b.w) / 2 - TOUCH && std::abs(a.cy - b.cy) < (a.h + b.h) / 2 - TOUCH;
}

// The message line shows over no used cell of any level, landscape or upright, and stays
// readable: whole on the canvas, its text at a readable size, clear of the screen's controls.
TEST(PuzzleFit, AMessageHidesNoCellOfAnyLevel) {
    for (platform::Vec2 window : {platform::Vec2{1280, 720}, platform::Vec2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        PuzzleScene scene(SceneOptions{.window = window});
        ViewGame& game = scene.game();
        const platform::Vec2 canvas = scene.driver().engine().canvasFit().canvas;
        for (int level = 0; level < MapContainer::LEVEL_TOTAL; ++level) {
            SCOPED_TRACE(level + 1);
            scene.startLevel(level);
            ViewSystemTips::instance->show(ViewGame::DEAD_END_MESSAGE);
            scene.driver().step();
            ASSERT_TRUE(scene.shown("ViewSystemTips"));
            const platform::Rect line = OnCanvas(ViewSystemTips::instance->gameObject());
            const float cell = game.objsParent()->worldTransform().scale.x * static_cast<float>(MapContainer::UNIT_WH);
            int hidden = 0;
            for (int cellLine = 0; cellLine < MapContainer::LINE_TOTAL; ++cellLine) {
                for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
                    if (game.snapshoot()[cellLine][row] == tileCode(TileType::AIR)) continue;
                    const platform::Vec2 centre = game.CellCanvasPoint(cellLine, row);
                    if (Overlap(line, {centre.x, centre.y, cell, cell})) ++hidden;
                }
            }
            EXPECT_EQ(hidden, 0) << "message line " << line.cy - line.h / 2 << " .. " << line.cy + line.h / 2;
        }
        const platform::Rect line = OnCanvas(ViewSystemTips::instance->gameObject());
        EXPECT_LE(line.w, canvas.x);
        EXPECT_GE(line.cy - line.h / 2, -canvas.y / 2);
        const platform::Label& text = *ViewSystemTips::instance->textTips;
        EXPECT_GE(text.fontSize * text.gameObject().worldTransform().scale.y, 24.0f);
        for (const char* name : {"buttonPause", "buttonStepBack", "buttonAgain", "buttonJump", "buttonHint", "buttonUp",
                                 "buttonDown", "buttonLeft", "buttonRight"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(Overlap(line, OnCanvas(*scene.find(name))));
        }
    }
}

TEST(PuzzleProgress, TheScreenShowsTheLevelItsBestCountOnceSolvedAndCoinPrices) {
    PuzzleScene scene(SceneOptions{
        .saved = {{"levelCurMax", 6}, {"levelStep4", 17}, {"levelGrid4", MapContainer::GridFingerprint(4)}}});
    ViewGame& game = scene.game();
    scene.startLevel(3);
    EXPECT_EQ(game.textLevel->text, "Level 4");
    EXPECT_FALSE(scene.shown("textBest"));
    scene.startLevel(4);
    EXPECT_EQ(game.textLevel->text, "Level 5");
    EXPECT_TRUE(scene.shown("textBest"));
    EXPECT_EQ(game.textBest->text, "Best 17");

    // The coin follows the price, right of the caption's text.
    for (const char* name : {"buttonStepBack", "buttonJump"}) {
        SCOPED_TRACE(name);
        platform::GameObject* button = scene.find(name);
        ASSERT_NE(button, nullptr);
        platform::GameObject* coin = button->Find("coin");
        platform::GameObject* caption = button->Find("caption");
        ASSERT_TRUE(coin && caption);
        EXPECT_TRUE(coin->activeInHierarchy());
        const float textRight = caption->transform().localPosition.x +
                                caption->GetComponent<platform::Label>()->preferredWidth() / 2;
        EXPECT_GT(coin->transform().localPosition.x, textRight);
        EXPECT_NEAR(coin->transform().localPosition.y, caption->transform().localPosition.y, 0.01);
    }
}

}  // namespace
