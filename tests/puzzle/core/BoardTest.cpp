// The board's rules on small pictures: what each move does to the codes, the counts and the
// win, the records it leaves for undo, and the counts of a fresh board. No scene: the puzzle
// core alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/core/Board.h"
#include "puzzle/core/Level.h"

namespace {

using puzzle::Board;
using Outcome = Board::Outcome;

// The picture's lines are grid lines 1, 2, ... from row 0; the rest is air. Characters as in
// the level file, so that one player must stand in it.
Board::Grid gridOf(const std::vector<std::string>& picture) {
    std::array<std::string, puzzle::kLines> lines;
    for (std::size_t i = 0; i < picture.size(); ++i) lines[i + 1] = picture[i];
    puzzle::Level level;
    if (auto fault = puzzle::parseGrid(lines, level)) ADD_FAILURE() << "bad picture: " << fault->message;
    return puzzle::tileGrid(level);
}

struct MoveCase {
    const char* name;
    std::vector<std::string> before;
    Direction dir;
    Outcome outcome;
    std::vector<std::string> after;  // the same as before when nothing moves
    int completeAfter;
    bool won;
};

class BoardMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BoardMove, ChangesCodesCountsAndWinAsTheRulesSay) {
    const MoveCase& c = GetParam();
    Board board(gridOf(c.before));
    const Board::Grid expected = gridOf(c.after);

    EXPECT_EQ(board.Plan(c.dir).outcome, c.outcome);
    EXPECT_EQ(board.Apply(c.dir), c.outcome);

    EXPECT_EQ(board.snapshoot, expected);
    EXPECT_EQ(board.currentCompleteNum, c.completeAfter);
    EXPECT_EQ(board.Won(), c.won);
    EXPECT_EQ(board.curStep, c.outcome == Outcome::Walk || c.outcome == Outcome::Push ? 1 : 0);
    const Board fresh(expected);
    EXPECT_EQ(board.playerIndX, fresh.playerIndX);
    EXPECT_EQ(board.playerIndY, fresh.playerIndY);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardMove,
    ::testing::Values(
        MoveCase{"WalkOntoFloor", {"#@-#"}, Direction::RIGHT, Outcome::Walk, {"#-@#"}, 0, false},
        MoveCase{"WalkOntoTarget", {"#@.$#"}, Direction::RIGHT, Outcome::Walk, {"#-+$#"}, 0, false},
        MoveCase{"WalkOffTarget", {"#+-$#"}, Direction::RIGHT, Outcome::Walk, {"#.@$#"}, 0, false},
        MoveCase{"WalkDown", {"#@#", "#-#"}, Direction::DOWN, Outcome::Walk, {"#-#", "#@#"}, 0, false},
        MoveCase{"WalkUp", {"#-#", "#@#"}, Direction::UP, Outcome::Walk, {"#@#", "#-#"}, 0, false},
        MoveCase{"WalkLeft", {"#-@#"}, Direction::LEFT, Outcome::Walk, {"#@-#"}, 0, false},
        MoveCase{"PushOntoFloor", {"#@$-.#"}, Direction::RIGHT, Outcome::Push, {"#-@$.#"}, 0, false},
        MoveCase{"PushOntoTheLastTargetWins", {"#@$.#"}, Direction::RIGHT, Outcome::Push, {"#-@*#"}, 1, true},
        MoveCase{"PushOntoOneOfTwoTargets", {"#@$..$#"}, Direction::RIGHT, Outcome::Push, {"#-@*.$#"}, 1, false},
        MoveCase{"PushOffATarget", {"#@*-#"}, Direction::RIGHT, Outcome::Push, {"#-+$#"}, 0, false},
        MoveCase{"PushFromTargetToTarget", {"#@*.$#"}, Direction::RIGHT, Outcome::Push, {"#-+*$#"}, 1, false},
        MoveCase{"WallAhead", {"#@#$.#"}, Direction::RIGHT, Outcome::Blocked, {"#@#$.#"}, 0, false},
        MoveCase{"BoxAgainstAWall", {"#@$#.#"}, Direction::RIGHT, Outcome::BoxBlocked, {"#@$#.#"}, 0, false},
        MoveCase{"TwoBoxesInARow", {"#@$$-..#"}, Direction::RIGHT, Outcome::BoxBlocked, {"#@$$-..#"}, 0, false},
        MoveCase{"AirAhead", {"#@ $.#"}, Direction::RIGHT, Outcome::Blocked, {"#@ $.#"}, 0, false},
        MoveCase{"TheGridsEdgeReadsAsAir", {"@-$."}, Direction::LEFT, Outcome::Blocked, {"@-$."}, 0, false},
        MoveCase{"ABoxAtTheEdgeCannotBePushedOut", {"$@-."}, Direction::LEFT, Outcome::BoxBlocked, {"$@-."}, 0,
                 false}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

struct CountCase {
    const char* name;
    std::vector<std::string> picture;
    int targets;
    int complete;
    int playerLine;
    int playerRow;
};

class BoardCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(BoardCount, CountsTargetsBoxesOnTargetsAndFindsThePlayer) {
    const CountCase& c = GetParam();
    const Board board(gridOf(c.picture));
    EXPECT_EQ(board.targetNum, c.targets);
    EXPECT_EQ(board.currentCompleteNum, c.complete);
    EXPECT_EQ(board.playerIndX, c.playerLine);
    EXPECT_EQ(board.playerIndY, c.playerRow);
    EXPECT_EQ(board.curStep, 0);
    EXPECT_FALSE(board.Won());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardCount,
    ::testing::Values(CountCase{"EmptyTargets", {"#@$.#", "#-$.#"}, 2, 0, 1, 1},
                      CountCase{"BoxesOnTargets", {"#@*.#", "#*$-#"}, 3, 2, 1, 1},
                      CountCase{"PlayerOnTarget", {"#-$-#", "#-$+.#"}, 2, 0, 2, 3}),
    [](const ::testing::TestParamInfo<CountCase>& param) { return std::string(param.param.name); });

TEST(BoardRecords, EachStepLeavesThePlayersAndTheBoxsWayBack) {
    Board board(gridOf({"#@-$-.#"}));
    ASSERT_EQ(board.Apply(Direction::RIGHT), Outcome::Walk);
    ASSERT_EQ(board.Apply(Direction::RIGHT), Outcome::Push);
    ASSERT_EQ(board.Apply(Direction::LEFT), Outcome::Walk);

    ASSERT_EQ(board.pBackXY.size(), 4u);
    // Walks: to-line, to-row, from-line, from-row; no box.
    EXPECT_EQ(board.pBackXY[1], (Board::StepRecord{1, 2, 1, 1}));
    EXPECT_EQ(board.bBackXY[1], (Board::StepRecord{-1, -1, -1, -1}));
    // The push: the box went from row 3 to row 4.
    EXPECT_EQ(board.pBackXY[2], (Board::StepRecord{1, 3, 1, 2}));
    EXPECT_EQ(board.bBackXY[2], (Board::StepRecord{1, 4, 1, 3}));
    EXPECT_EQ(board.dirBackArray[2], Direction::RIGHT);
    EXPECT_EQ(board.dirBackArray[3], Direction::LEFT);
    EXPECT_EQ(board.curStep, 3);

    // A blocked move leaves no record.
    Board walled(gridOf({"#@#"}));
    EXPECT_EQ(walled.Apply(Direction::RIGHT), Outcome::Blocked);
    EXPECT_EQ(walled.pBackXY.size(), 1u);
}

TEST(BoardRecords, TakingTheRecordsBackRestoresTheStart) {
    const Board::Grid start = gridOf({"#@$-.#", "#--*-#"});
    Board board(start);
    for (Direction dir : {Direction::RIGHT, Direction::DOWN, Direction::RIGHT, Direction::UP, Direction::LEFT})
        board.Apply(dir);
    for (; board.curStep >= 1; board.CountStep(-1)) {
        const auto k = static_cast<std::size_t>(board.curStep);
        const Board::StepRecord p = board.pBackXY[k];
        const Board::StepRecord b = board.bBackXY[k];
        board.MoveOccupant(p[0], p[1], p[2], p[3], TileType::PLAYER);
        if (b[0] != -1) board.MoveOccupant(b[0], b[1], b[2], b[3], TileType::BOX);
    }
    EXPECT_EQ(board.snapshoot, start);
    EXPECT_EQ(board.currentCompleteNum, 1);
    EXPECT_EQ(board.playerIndX, 1);
    EXPECT_EQ(board.playerIndY, 1);
}

TEST(BoardRecords, StepCountNeverGoesBelowZero) {
    Board board(gridOf({"#@-#"}));
    board.CountStep(-1);
    EXPECT_EQ(board.curStep, 0);
    board.CountStep(2);
    board.CountStep(-1);
    EXPECT_EQ(board.curStep, 1);
}

}  // namespace
