// Moves slide: the board's data changes at once while the player's and a pushed box's looks
// glide to their new cells over a few frames, eased, with the skin stepping; a move during a
// glide starts from the end of the running one, and undo slides back.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "puzzle/Box.h"
#include "puzzle/Player.h"
#include "tests/puzzle/PuzzleScene.h"

using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

bool SameFrame(const platform::DrawList& a, const platform::DrawList& b) {
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t k = 0; k < a.items.size(); ++k) {
        const platform::DrawItem& x = a.items[k];
        const platform::DrawItem& y = b.items[k];
        if (x.sprite != y.sprite || x.dst.cx != y.dst.cx || x.dst.cy != y.dst.cy || x.dst.w != y.dst.w ||
            x.dst.h != y.dst.h || x.glyph != y.glyph)
            return false;
    }
    return true;
}

class PuzzleGlide : public ::testing::Test {
protected:
    ViewGame& game() { return scene.game(); }
    platform::GameObject& look() { return game().player()->objAni[0]->gameObject(); }
    platform::Vec3 lookAt() { return look().worldPosition(); }
    // Where the player's look stands at rest on a cell.
    platform::Vec3 cellAt(int line, int row) {
        return game().objsParent()->worldTransform().child({game().GetLocalPosition(row, line)}).position;
    }

    PuzzleScene scene{SceneOptions{.gold = 500}};
};

TEST_F(PuzzleGlide, OneMoveGlidesOverSeveralDistinctFramesToRestOnTheNewCell) {
    scene.startLevel(3);
    scene.loadBoard({"#####", "#-@-#", "#####"});
    scene.driver().step(3);
    const platform::Vec3 from = lookAt();
    const platform::Vec3 to = cellAt(1, 3);

    // The frame that takes the key press moves the board's data at once.
    scene.driver().pressKey(platform::Key::RightArrow);
    EXPECT_EQ(game().playerIndY(), 3);
    EXPECT_EQ(game().player()->transform().localPosition, game().GetLocalPosition(3, 1));

    std::vector<platform::DrawList> frames{scene.driver().backend().lastFrame()};
    std::vector<float> xs{lookAt().x};
    scene.driver().releaseKey(platform::Key::RightArrow);
    while (game().player()->sliding() && frames.size() < 60) {
        frames.push_back(scene.driver().backend().lastFrame());
        xs.push_back(lookAt().x);
        scene.driver().step();
    }
    frames.push_back(scene.driver().backend().lastFrame());
    xs.push_back(lookAt().x);

    int distinct = 1;
    for (std::size_t k = 1; k < frames.size(); ++k) distinct += SameFrame(frames[k - 1], frames[k]) ? 0 : 1;
    std::printf("glide: %zu frames from the key press to rest at 60 fps, %d distinct drawn frames\n", frames.size(),
                distinct);
    EXPECT_GE(distinct, 5);
    EXPECT_LE(frames.size(), 10u);  // about 0.12 s

    // Eased out: every frame closer, the steps shrinking, and at rest exactly on the cell.
    EXPECT_GT(xs.front(), from.x);
    for (std::size_t k = 1; k < xs.size(); ++k) EXPECT_GE(xs[k], xs[k - 1]) << k;
    EXPECT_GT(xs[1] - xs[0], xs[xs.size() - 2] - xs[xs.size() - 3]);
    EXPECT_FLOAT_EQ(lookAt().x, to.x);
    EXPECT_FLOAT_EQ(lookAt().y, to.y);
}

TEST_F(PuzzleGlide, TheSkinStepsFasterWhileSlidingAndBreathesAtRest) {
    scene.startLevel(3);
    scene.loadBoard({"######", "#-@--#", "######"});
    scene.driver().step();
    scene.driver().pressKey(platform::Key::RightArrow);
    EXPECT_EQ(game().player()->objAni[0]->speed, Player::WALK_SPEED);
    scene.driver().releaseKey(platform::Key::RightArrow);
    scene.driver().advance(0.3);
    EXPECT_EQ(game().player()->objAni[0]->speed, 1);
}

TEST_F(PuzzleGlide, AMoveDuringAGlideStartsFromTheEndOfTheRunningOne) {
    scene.startLevel(3);
    scene.loadBoard({"######", "#-@--#", "######"});
    scene.driver().step();
    scene.driver().pressKey(platform::Key::RightArrow);
    scene.driver().releaseKey(platform::Key::RightArrow);
    ASSERT_TRUE(game().player()->sliding());
    // The second move's slide starts one whole cell back from its target: at the first
    // move's target, not where the look was drawn in between.
    game().Move(Direction::RIGHT);
    EXPECT_EQ(game().playerIndY(), 4);
    EXPECT_FLOAT_EQ(game().player()->slideOffset().x, -static_cast<float>(MapContainer::UNIT_WH));
    scene.driver().advance(0.3);
    EXPECT_FLOAT_EQ(lookAt().x, cellAt(1, 4).x);
}

TEST_F(PuzzleGlide, APushSlidesTheBoxAndUndoSlidesBothBack) {
    scene.startLevel(3);
    scene.loadBoard({"######", "#@$-.#", "######"});
    scene.driver().step();
    Box* box = game().boxes()[1][2].get();
    ASSERT_NE(box, nullptr);
    game().Move(Direction::RIGHT);
    ASSERT_EQ(game().boxes()[1][3].get(), box);
    EXPECT_TRUE(box->sliding());
    scene.driver().step(2);
    const float boxMid = box->image->gameObject().worldPosition().x;
    EXPECT_LT(boxMid, cellAt(1, 3).x);
    EXPECT_GT(boxMid, cellAt(1, 2).x);
    scene.driver().advance(0.3);
    EXPECT_FLOAT_EQ(box->image->gameObject().worldPosition().x, cellAt(1, 3).x);

    game().ClickStepBack();
    EXPECT_EQ(game().boxes()[1][2].get(), box);
    EXPECT_TRUE(box->sliding());
    EXPECT_TRUE(game().player()->sliding());
    scene.driver().step(2);
    EXPECT_GT(lookAt().x, cellAt(1, 1).x);
    scene.driver().advance(0.3);
    EXPECT_FLOAT_EQ(box->image->gameObject().worldPosition().x, cellAt(1, 2).x);
    EXPECT_FLOAT_EQ(lookAt().x, cellAt(1, 1).x);
}

TEST_F(PuzzleGlide, AMirroredPlayerSlidesTheRightWay) {
    scene.startLevel(3);
    scene.loadBoard({"######", "#--@-#", "######"});
    scene.driver().step();
    scene.driver().pressKey(platform::Key::LeftArrow);
    scene.driver().releaseKey(platform::Key::LeftArrow);
    // Mirrored, the look's own offset is negated; on the canvas it still lies between the cells.
    EXPECT_EQ(game().player()->transform().localScale.x, -1);
    EXPECT_LT(lookAt().x, cellAt(1, 3).x);
    EXPECT_GT(lookAt().x, cellAt(1, 2).x);
}

}  // namespace
