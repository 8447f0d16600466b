// The play of one level without a scene: steps and their records, undo back to the start, the
// move string, the win, and what a tap plans.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "puzzle/core/Level.h"
#include "puzzle/play/PlaySession.h"
#include "tests/puzzle/core/GridPicture.h"

namespace {

using puzzle::MoveOutcome;
using puzzle::PlaySession;
using Tap = PlaySession::Tap;

using puzzle_test::gridOf;

std::string walkAll(PlaySession& session) {
    std::string letters;
    while (const auto d = session.nextPlanned()) letters += session.move(*d).letter();
    return letters;
}

TEST(PlaySession, EachStepLeavesThePlayersAndTheBoxsWayBack) {
    PlaySession session;
    session.start(gridOf({"#@-$-.#"}));
    ASSERT_EQ(session.move(Direction::RIGHT).outcome, MoveOutcome::Walk);
    ASSERT_EQ(session.move(Direction::RIGHT).outcome, MoveOutcome::Push);
    ASSERT_EQ(session.move(Direction::LEFT).outcome, MoveOutcome::Walk);
    ASSERT_EQ(session.steps(), 3);
    // Walks: to-line, to-row, from-line, from-row; no box.
    EXPECT_EQ(session.playerWayBack(1), (PlaySession::StepRecord{1, 2, 1, 1}));
    EXPECT_EQ(session.boxWayBack(1), (PlaySession::StepRecord{-1, -1, -1, -1}));
    // The push: the box went from row 3 to row 4.
    EXPECT_EQ(session.playerWayBack(2), (PlaySession::StepRecord{1, 3, 1, 2}));
    EXPECT_EQ(session.boxWayBack(2), (PlaySession::StepRecord{1, 4, 1, 3}));
    EXPECT_EQ(session.step(2).direction, Direction::RIGHT);
    EXPECT_EQ(session.step(3).direction, Direction::LEFT);
    EXPECT_EQ(session.moves(), "rRl");

    // A blocked move leaves no step.
    PlaySession walled;
    walled.start(gridOf({"#@#"}));
    EXPECT_EQ(walled.move(Direction::RIGHT).outcome, MoveOutcome::Blocked);
    EXPECT_EQ(walled.steps(), 0);
    EXPECT_EQ(walled.moves(), "");
}

TEST(PlaySession, TakingEveryStepBackRestoresTheStartAndNoMore) {
    const puzzle::TileGrid start = gridOf({"#@$-.#", "#--*-#"});
    PlaySession session;
    session.start(start);
    for (Direction dir : {Direction::RIGHT, Direction::DOWN, Direction::RIGHT, Direction::UP, Direction::LEFT})
        session.move(dir);
    ASSERT_EQ(session.moves(), "RdRl");  // the push up is blocked
    while (session.undo()) {
    }
    EXPECT_EQ(puzzle::tileGrid(session.position()), start);
    EXPECT_EQ(session.position(), session.startPosition());
    EXPECT_EQ(session.position().boxesOnTargets(), 1);
    EXPECT_EQ(session.steps(), 0);
    EXPECT_FALSE(session.undo());
    EXPECT_EQ(session.steps(), 0);
}

TEST(PlaySession, AMoveAfterAnUndoReplacesTheStepTakenBack) {
    PlaySession session;
    session.start(gridOf({"#@--#", "#---#"}));
    session.move(Direction::RIGHT);
    session.move(Direction::RIGHT);
    const auto taken = session.undo();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->direction, Direction::RIGHT);
    session.move(Direction::DOWN);
    EXPECT_EQ(session.moves(), "rd");
    EXPECT_EQ(session.playerWayBack(2), (PlaySession::StepRecord{2, 2, 1, 2}));
}

TEST(PlaySession, TheWinningPushWinsAndAnUndoTakesTheWinBack) {
    PlaySession session;
    session.start(gridOf({"#@$.-#"}));
    EXPECT_FALSE(session.won());
    session.move(Direction::RIGHT);
    EXPECT_TRUE(session.won());
    session.undo();
    EXPECT_FALSE(session.won());
    // A start with every target full is not won until a push fills one.
    session.start(gridOf({"#@-*$-#"}));
    session.move(Direction::RIGHT);
    EXPECT_FALSE(session.won());
}

TEST(PlaySession, ARestartForgetsStepsPlansAndTheChosenBox) {
    PlaySession session;
    const puzzle::TileGrid grid = gridOf({"#@--$-.#", "#------#"});
    session.start(grid);
    session.move(Direction::RIGHT);
    ASSERT_EQ(session.tap(puzzle::cellAt(1, 4)), Tap::Selected);
    session.follow("dr");
    session.start(grid);
    EXPECT_EQ(session.steps(), 0);
    EXPECT_EQ(session.moves(), "");
    EXPECT_FALSE(session.walking());
    EXPECT_EQ(session.selectedBox(), -1);
}

TEST(PlaySession, APlannedWalkStepsOnceTheStepTimeHasPassedAndThePiecesRest) {
    PlaySession session;
    session.start(gridOf({"#@----#"}));
    EXPECT_FALSE(session.walkStepDue(1, false)) << "nothing planned";
    session.follow("rrr");
    // The first step at once, unless a piece still glides.
    EXPECT_FALSE(session.walkStepDue(0, true));
    EXPECT_EQ(session.walkStepDue(0, false), Direction::RIGHT);
    session.move(Direction::RIGHT);
    // The next one WALK_STEP later.
    const float half = PlaySession::WALK_STEP / 2;
    EXPECT_FALSE(session.walkStepDue(half, false));
    EXPECT_NEAR(session.walkWait(), half, 1e-6);
    EXPECT_FALSE(session.walkStepDue(half * 1.5f, true)) << "time is up but the player still glides";
    EXPECT_EQ(session.walkWait(), 0.0f);
    EXPECT_EQ(session.walkStepDue(0, false), Direction::RIGHT);
    // A new plan starts at once again; a stopped one gives nothing more.
    session.follow("l");
    EXPECT_EQ(session.walkStepDue(0, false), Direction::LEFT);
    session.follow("ll");
    session.stopWalk();
    EXPECT_FALSE(session.walkStepDue(1, false));
}

TEST(PlaySession, ASkipEndsTheWalkAndLastsUntilTheNextStart) {
    PlaySession session;
    const puzzle::TileGrid grid = gridOf({"#@-$.#"});
    session.start(grid);
    session.follow("rr");
    EXPECT_FALSE(session.skipped());
    session.skip();
    EXPECT_TRUE(session.skipped());
    EXPECT_FALSE(session.won()) << "a skip is no solution";
    EXPECT_FALSE(session.walking());
    session.start(grid);
    EXPECT_FALSE(session.skipped());
}

TEST(PlaySession, ATapChoosesABoxPlansWalksAndPushes) {
    PlaySession session;
    session.start(gridOf({"#@---#", "#-$-.#", "#----#", "######"}));
    const puzzle::Cell box = puzzle::cellAt(2, 2);

    EXPECT_EQ(session.tap(box), Tap::Selected);
    EXPECT_EQ(session.selectedBox(), box);
    EXPECT_EQ(session.tap(box), Tap::Unselected);
    EXPECT_EQ(session.selectedBox(), -1);

    // A wall lets the chosen box go.
    session.tap(box);
    EXPECT_EQ(session.tap(puzzle::cellAt(1, 0)), Tap::Unselected);
    EXPECT_EQ(session.selectedBox(), -1);

    // Onto the target: the pushes are planned, the choice is spent.
    session.tap(box);
    EXPECT_EQ(session.tap(puzzle::cellAt(2, 4)), Tap::Walk);
    EXPECT_EQ(session.selectedBox(), -1);
    ASSERT_TRUE(session.walking());
    // A tap during the walk ends it.
    EXPECT_EQ(session.tap(puzzle::cellAt(3, 1)), Tap::Stopped);
    EXPECT_FALSE(session.walking());

    session.tap(box);
    session.tap(puzzle::cellAt(2, 4));
    const std::string walked = walkAll(session);
    EXPECT_EQ(std::count_if(walked.begin(), walked.end(), [](char c) { return std::isupper(c); }), 2) << walked;
    EXPECT_TRUE(session.won());

    // A walk to a free cell.
    session.undo();
    session.undo();
    EXPECT_EQ(session.tap(puzzle::cellAt(3, 4)), Tap::Walk);
    walkAll(session);
    EXPECT_EQ(session.position().player, puzzle::cellAt(3, 4));
}

TEST(PlaySession, ABoxThatCannotGoThereStaysChosen) {
    PlaySession session;
    session.start(gridOf({"#@-.#", "#--$#", "#####"}));
    const puzzle::Cell cornered = puzzle::cellAt(2, 3);
    ASSERT_EQ(session.tap(cornered), Tap::Selected);
    EXPECT_EQ(session.tap(puzzle::cellAt(1, 3)), Tap::NoPushPath);
    EXPECT_EQ(session.selectedBox(), cornered);
    EXPECT_FALSE(session.walking());
}

TEST(PlaySession, AHintGoesFromItsQuestionThroughItsGoldToItsWalk) {
    PlaySession session;
    session.start(gridOf({"######", "#@-$.#", "#----#", "######"}));
    session.advisor().setStoredSolution({session.position(), "rR", true});
    // Along the stored solution the hint is known at once.
    EXPECT_FALSE(session.askHint());
    EXPECT_TRUE(session.hintUnderWay());
    const auto status = session.hintAnswered();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, assist::HintStatus::Ready);
    EXPECT_FALSE(session.hintAnswered());  // one answer per question
    EXPECT_EQ(session.hint().moves, "rR");
    EXPECT_TRUE(session.hint().shortest);
    EXPECT_FALSE(session.hintUnderWay());
    session.awaitGold(true);
    EXPECT_TRUE(session.hintUnderWay());
    session.awaitGold(false);
    ASSERT_TRUE(session.hintStillFits());
    session.giveHint();
    EXPECT_EQ(walkAll(session), "rR");
    EXPECT_TRUE(session.won());
    EXPECT_FALSE(session.hintStillFits());
    session.forgetHelp();
    EXPECT_EQ(session.hint().moves, "");

    // Off the stored solution the hint is a question for a search; dropped, nothing is asked.
    session.start(gridOf({"######", "#@-$.#", "#----#", "######"}));
    session.advisor().setStoredSolution({session.position(), "rR", true});
    session.move(Direction::DOWN);
    ASSERT_TRUE(session.askHint(true));
    EXPECT_TRUE(session.searchingHint());
    EXPECT_TRUE(session.hint().paid);
    EXPECT_FALSE(session.hintAnswered());
    session.cancelHint();
    EXPECT_FALSE(session.searchingHint());
    EXPECT_FALSE(session.hintUnderWay());
}

}  // namespace
