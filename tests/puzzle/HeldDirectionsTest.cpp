// The held direction buttons without a scene: a press moves at the next look, a held button
// again every REPEAT seconds, a press let go within its frame once, and a refused direction
// is looked at again in the very next frame.

#include <gtest/gtest.h>

#include "puzzle/HeldDirections.h"

namespace {

constexpr float FRAME = 1.0f / 60;

bool any(Direction) { return true; }

TEST(HeldDirections, AHeldButtonMovesAtOnceThenEveryRepeat) {
    HeldDirections held;
    float wait = 0;
    held.Set(true, Direction::RIGHT);
    EXPECT_EQ(held.Due(FRAME, any, wait), Direction::RIGHT);
    EXPECT_EQ(wait, -1);
    int moves = 0;
    // One second of frames: three more moves (at 0.3, 0.6 and 0.9 s), give or take a frame.
    for (int frame = 0; frame < 60; ++frame)
        if (held.Due(FRAME, any, wait)) ++moves;
    EXPECT_EQ(moves, 3);
    held.Set(false, Direction::RIGHT);
    for (int frame = 0; frame < 60; ++frame) EXPECT_FALSE(held.Due(FRAME, any, wait));
}

TEST(HeldDirections, APressLetGoWithinItsFrameMovesOnceEvenDuringTheRepeatTime) {
    HeldDirections held;
    float wait = 0;
    held.Set(true, Direction::UP);
    ASSERT_EQ(held.Due(FRAME, any, wait), Direction::UP);
    held.Set(false, Direction::UP);
    // A new quick press while the repeat time of the last one runs: it starts at once.
    held.Set(true, Direction::LEFT);
    held.Set(false, Direction::LEFT);
    EXPECT_EQ(held.Due(FRAME, any, wait), Direction::LEFT);
    EXPECT_FALSE(held.Due(FRAME, any, wait));
}

TEST(HeldDirections, APressWaitingForTheRepeatTimeSaysHowLongAndThenMoves) {
    HeldDirections held;
    float wait = 0;
    held.Set(true, Direction::DOWN);
    held.Set(false, Direction::DOWN);
    held.timeHandler = 0.2f;  // the repeat time still runs
    EXPECT_FALSE(held.Due(0.05f, any, wait));
    EXPECT_NEAR(wait, 0.15f, 1e-6);
    EXPECT_FALSE(held.Due(0.15f, any, wait));
    EXPECT_EQ(held.Due(FRAME, any, wait), Direction::DOWN) << "the press let go still moves once";
}

TEST(HeldDirections, ARefusedDirectionIsLookedAtAgainInTheNextFrame) {
    HeldDirections held;
    float wait = 0;
    bool leftOnly = true;
    const auto allowed = [&leftOnly](Direction d) { return !leftOnly || d == Direction::LEFT; };
    held.Set(true, Direction::UP);
    EXPECT_FALSE(held.Due(FRAME, allowed, wait));
    EXPECT_EQ(held.timeHandler, 0) << "no repeat time for a move not made";
    leftOnly = false;
    EXPECT_EQ(held.Due(FRAME, allowed, wait), Direction::UP);
}

TEST(HeldDirections, ClearLetsGoOfEveryButtonAndThePressWaiting) {
    HeldDirections held;
    float wait = 0;
    held.Set(true, Direction::LEFT);
    held.Clear();
    EXPECT_FALSE(held.up || held.down || held.left || held.right);
    EXPECT_FALSE(held.Due(FRAME, any, wait));
}

}  // namespace
