// The move-optimal solver: known optima, agreement with an exhaustive search on random small
// levels (which a push-optimal or an unsound pruning solver would fail), deadlocks, budget.

#include <gtest/gtest.h>

#include "RandomRoom.h"
#include "TestLevels.h"
#include "puzzle/core/PushDistances.h"
#include "puzzle/core/Random.h"
#include "puzzle/core/Solver.h"
#include "tools/levels/Validator.h"

namespace leveltool {
namespace {

using testing::bruteForceMoves;
using testing::levelFromPicture;
using testing::placeRandomly;

// The search for any solution on its own, as a hint runs it: bounded by states, not by time.
SolveResult searchAnySolution(const Level& level, std::uint64_t maxStates) {
    SolverOptions budget;
    budget.maxStates = maxStates;
    SolverRun run(level, SolveGoal::AnySolution, budget);
    while (!run.advance(10'000)) {
    }
    return run.result();
}

struct KnownLevel {
    const char* name;
    std::vector<std::string> picture;
    int moves;
    int pushes;
};

TEST(SolverTest, FindsKnownOptimaAndReplaysToAWin) {
    const KnownLevel levels[] = {
        {"one push", {"######", "#-.$@#", "######"}, 1, 1},
        {"walk behind the box", {"#######", "#-----#", "#-$-.-#", "#-@---#", "#######"}, 4, 2},
        {"level 2 of the catalogue",
         {"", "", "", "   #####", "   #---#", "   #-$-# ###", "   #-$@# #.#", "   ###$###.#", "    ##----.#",
          "    #---#--#", "    #---####", "    #####"},
         85, 29},
        {"level 4 of the catalogue",
         {"", "", "", "    ####", "   ##--#", "   #@$-#", "   ##$-##", "   ##-$-#", "   #.$--#", "   #..*.#",
          "   ######"},
         33, 14},
    };
    for (const KnownLevel& known : levels) {
        SCOPED_TRACE(known.name);
        const Level level = levelFromPicture(known.picture);
        const SolveResult result = solveLevel(level);
        ASSERT_EQ(result.status, SolveStatus::Optimal) << result.message;
        EXPECT_EQ(result.moveCount(), known.moves);
        EXPECT_EQ(result.pushes, known.pushes);
        EXPECT_EQ(result.lowerBound, known.moves);
        EXPECT_EQ(replaySolution(level, result.moves), "");
        EXPECT_GT(result.statesStored, 0u);
        EXPECT_GT(result.memoryBytes, 0u);
    }
}

// Random small rooms with random boxes, targets and player, solvable or not: the solver must
// give exactly the fewest moves that the exhaustive search finds, or prove what it proves.
TEST(SolverTest, AgreesWithExhaustiveSearchOnRandomSmallLevels) {
    Random random(20240611);
    int compared = 0, solvable = 0, unsolvable = 0;
    for (int attempt = 0; attempt < 6000 && (solvable < 100 || unsolvable < 30); ++attempt) {
        auto room = testing::randomRoom(random, 3, 6, 7, 8, 24);
        if (!room) continue;
        Level level = *room;
        const int boxes = random.between(1, 3);
        const int targets = random.chance(20) && boxes > 1 ? boxes - 1 : boxes;
        placeRandomly(level, random, targets, boxes, false);
        if (level.hasBox(level.player) || checkConditions(level)) continue;
        const int expected = bruteForceMoves(level);
        if (expected == -2) continue;
        ++compared;
        const SolveResult result = solveLevel(level);
        std::string picture;
        for (const std::string& line : gridText(level)) picture += line + "\n";
        SCOPED_TRACE(picture);
        if (expected < 0) {
            ++unsolvable;
            EXPECT_EQ(result.status, SolveStatus::Unsolvable);
        } else {
            ++solvable;
            ASSERT_EQ(result.status, SolveStatus::Optimal) << result.message;
            EXPECT_EQ(result.moveCount(), expected);
            EXPECT_EQ(replaySolution(level, result.moves), "");
        }
    }
    EXPECT_GE(compared, 130);
    EXPECT_GE(solvable, 100);
    EXPECT_GE(unsolvable, 30);
}

TEST(SolverTest, ProvesDeadlockedLevelsUnsolvable) {
    const std::vector<std::vector<std::string>> deadlocked = {
        // The box stands in a corner away from the target.
        {"######", "#$---#", "#--.-#", "#-@--#", "######"},
        // Two boxes side by side against the top wall: neither can ever move.
        {"#######", "#-$$--#", "#-----#", "#-..@-#", "#######"},
        // The box can only go along the top wall, where there is no target.
        {"#######", "#--$--#", "#-----#", "#-.--@#", "#######"},
    };
    for (const auto& picture : deadlocked) {
        const Level level = levelFromPicture(picture);
        ASSERT_EQ(bruteForceMoves(level), -1);
        const SolveResult result = solveLevel(level);
        EXPECT_EQ(result.status, SolveStatus::Unsolvable) << picture[1];
        EXPECT_TRUE(result.moves.empty());
    }
}

TEST(SolverTest, BudgetGivesUpCleanlyOrFallsBackToAnySolution) {
    const Level level = levelFromPicture({"", "", "", "   #####", "   #---#", "   #-$-# ###", "   #-$@# #.#",
                                          "   ###$###.#", "    ##----.#", "    #---#--#", "    #---####", "    #####"});
    SolverOptions tight;
    tight.maxStates = 50;
    tight.findAnyOnGiveUp = false;
    const SolveResult gaveUp = solveLevel(level, tight);
    EXPECT_EQ(gaveUp.status, SolveStatus::GaveUp);
    EXPECT_TRUE(gaveUp.moves.empty());
    EXPECT_LE(gaveUp.lowerBound, 85);
    EXPECT_GT(gaveUp.lowerBound, 0);

    tight.findAnyOnGiveUp = true;
    tight.fallbackStates = 100'000;
    const SolveResult any = solveLevel(level, tight);
    ASSERT_EQ(any.status, SolveStatus::Solved) << any.message;
    EXPECT_GE(any.moveCount(), 85);
    EXPECT_EQ(replaySolution(level, any.moves), "");
}

// A solution made longer: after every push, a step aside and back wherever one is free.
std::string withDetours(const Level& level, const std::string& moves) {
    Level board = level;
    std::string padded;
    for (char c : moves) {
        MoveLetter letter{};
        parseMoveLetter(c, letter);
        const MovePlan made = board.plan(letter.direction);
        board = board.after(made);
        padded += c;
        if (!letter.push || board.wonBy(made)) continue;
        for (Direction d : kDirections) {
            if (board.plan(d).outcome != MoveOutcome::Walk) continue;
            board = board.after(board.plan(d));
            board = board.after(board.plan(opposite(d)));
            padded += walkLetter(d);
            padded += walkLetter(opposite(d));
            break;
        }
    }
    return padded;
}

const std::vector<std::string> kLevelTwo = {"", "", "", "   #####", "   #---#", "   #-$-# ###", "   #-$@# #.#",
                                            "   ###$###.#", "    ##----.#", "    #---#--#", "    #---####", "    #####"};

TEST(SolverTest, AKnownSolutionIsProvenOrBeatenAndShortenedByWindows) {
    const Level level = levelFromPicture(kLevelTwo);
    const std::string optimal = solveLevel(level).moves;
    const std::string padded = withDetours(level, optimal);
    ASSERT_EQ(replaySolution(level, padded), "");
    ASSERT_GT(padded.size(), optimal.size() + 20);

    // With the budget to search, the padded solution is only the bound: the optimum is found.
    const SolveResult proven = solveFrom(level, padded);
    ASSERT_EQ(proven.status, SolveStatus::Optimal) << proven.message;
    EXPECT_EQ(proven.moveCount(), static_cast<int>(optimal.size()));

    // The optimum as the known solution is proven as it is.
    const SolveResult same = solveFrom(level, optimal);
    ASSERT_EQ(same.status, SolveStatus::Optimal);
    EXPECT_EQ(same.moves, optimal);

    // Without that budget, windows take the detours out, and what comes back still wins.
    SolverOptions tight;
    tight.maxStates = 40;
    const SolveResult shortened = solveFrom(level, padded, tight);
    ASSERT_TRUE(shortened.solved()) << shortened.message;
    EXPECT_LT(shortened.moveCount(), static_cast<int>(padded.size()) - 20);
    EXPECT_GE(shortened.moveCount(), static_cast<int>(optimal.size()));
    EXPECT_EQ(replaySolution(level, shortened.moves), "");
    EXPECT_LE(shortened.lowerBound, static_cast<int>(optimal.size()));

    // Moves that are not a solution are no bound at all.
    const SolveResult ignored = solveFrom(level, "uuuu", tight);
    EXPECT_NE(ignored.moves, "uuuu");
}

TEST(SolverTest, PushListsAndMovesConvertBothWays) {
    const Level level = levelFromPicture(kLevelTwo);
    const std::string moves = withDetours(level, solveLevel(level).moves);
    const std::vector<PushStep> pushes = pushesOfMoves(level, moves);
    EXPECT_EQ(pushes.size(), 29u);
    // Shortest walks between the same pushes: the detours are gone.
    const std::string again = movesOfPushes(level, pushes);
    EXPECT_EQ(again.size(), solveLevel(level).moves.size());
    EXPECT_EQ(replaySolution(level, again), "");
    EXPECT_TRUE(pushesOfMoves(level, "uuuuuu").empty());  // into the wall
    std::vector<PushStep> impossible = pushes;
    impossible.front().direction = opposite(impossible.front().direction);
    EXPECT_TRUE(movesOfPushes(level, impossible).empty());
    impossible = pushes;
    impossible.pop_back();  // no win at the end
    EXPECT_TRUE(movesOfPushes(level, impossible).empty());
}

// Forty boxes in three rows of a warehouse, each row with its row of targets two lines below:
// far beyond what the move-optimal search stores, found box by box and shortened by windows.
TEST(SolverTest, FindsASolutionOnAFortyBoxLevelThatReplaysToAWin) {
    const Level level = levelFromPicture({"################", "#@-------------#", "#-$$$$$$$$$$$$$#", "#--------------#",
                                          "#-.............#", "#--------------#", "#-$$$$$$$$$$$$$#", "#--------------#",
                                          "#-.............#", "#--------------#", "#$$$$$$$$$$$$$$#", "#--------------#",
                                          "#..............#", "################"});
    ASSERT_EQ(level.boxes.size(), 40u);
    SolverOptions options;
    options.maxStates = 20'000;  // the move-optimal search gives up early; no time limit
    options.improveStates = 200'000;
    const SolveResult result = solveLevel(level, options);
    ASSERT_TRUE(result.solved()) << result.message;
    EXPECT_EQ(result.pushes, 80);  // two pushes a box: every push brings a box nearer
    EXPECT_EQ(replaySolution(level, result.moves), "");
    EXPECT_GT(result.lowerBound, 80);
    EXPECT_LE(result.lowerBound, result.moveCount());
}

// Forty boxes in the open and forty targets in ten pockets two deep along the top and bottom
// walls: each pocket must be filled from the back, and boxes stand in each other's way.
TEST(SolverTest, FindsASolutionFromScratchOnAFortyBoxLevelOfPocketsThatReplaysToAWin) {
    const Level level = levelFromPicture({"################", "#..#..#..#..#..#", "#..#..#..#..#..#", "#-$--$--$--$---#",
                                          "#-$$-$$-$$-$$--#", "#--$--$--$--$-@#", "#-$-$-$-$-$-$--#", "#--$-$-$-$-$-$-#",
                                          "#-$--$--$--$---#", "#-$$-$$-$$-$$--#", "#--------------#", "#..#..#..#..#..#",
                                          "#..#..#..#..#..#", "################"});
    ASSERT_EQ(level.boxes.size(), 40u);
    ASSERT_EQ(level.targets().size(), 40u);
    const SolveResult any = searchAnySolution(level, 400'000);
    ASSERT_EQ(any.status, SolveStatus::Solved) << any.message;
    EXPECT_EQ(replaySolution(level, any.moves), "");

    // The whole solver: that search, the move-optimal one for a bound, then shorter by windows.
    SolverOptions options;
    options.maxStates = 20'000;
    options.improveStates = 200'000;
    const SolveResult result = solveLevel(level, options);
    ASSERT_TRUE(result.solved()) << result.message;
    EXPECT_EQ(replaySolution(level, result.moves), "");
    EXPECT_LE(result.moveCount(), any.moveCount());
    // The bound in moves is at least the cheapest assignment of boxes to targets in pushes.
    std::vector<std::uint8_t> boxes(level.boxes.begin(), level.boxes.end());
    const int pushBound = PushDistances(level).assignmentBound(boxes.data(), static_cast<int>(boxes.size()));
    EXPECT_GE(result.pushes, pushBound);
    EXPECT_GE(result.lowerBound, pushBound);
    EXPECT_LE(result.lowerBound, result.moveCount());
}

// The catalogue's largest level as it was made (46 boxes, most of its targets packed into one
// room), solved from nothing by the search for any solution alone, as a hint runs it: by
// states, not by time.
TEST(SolverTest, FindsASolutionFromScratchOnTheCatalogueLevelOfFortySixBoxes) {
    const Level level = levelFromPicture({"   #############", " ###--------#**#", " #-$$#-$-*.*.**#", "##-$-$-#$$#.***#", "#--------.*....#", "#-#-$-$$#-#.#**#", "#-$-$-$---*....#", "#-#$$-$-$-*.*#*#", "#----#-#--.....#", "#-#$$$-##$#**#-#", "#-#--#$#--#...-#", "#-$----$--..**-#", "###--#---#**#@-#", "  ##############"});
    ASSERT_EQ(level.boxes.size(), 46u);
    const SolveResult any = searchAnySolution(level, 600'000);
    ASSERT_EQ(any.status, SolveStatus::Solved) << any.message;
    EXPECT_EQ(replaySolution(level, any.moves), "");
}

TEST(SolverTest, AMemoryLimitBelowWhatTheSearchNeedsEndsItCleanly) {
    const Level level = levelFromPicture(kLevelTwo);
    SolverOptions options;
    options.maxMemoryBytes = 1;
    options.findAnyOnGiveUp = false;
    const SolveResult starved = solveLevel(level, options);
    EXPECT_EQ(starved.status, SolveStatus::GaveUp);
    EXPECT_NE(starved.message.find("time or memory limit"), std::string::npos) << starved.message;
    options.maxMemoryBytes = std::size_t(64) << 20;
    EXPECT_EQ(solveLevel(level, options).status, SolveStatus::Optimal);
}

TEST(SolverTest, LevelStartingSolvedNeedsAPushOntoATarget) {
    // Every target already holds a box: the game wins only when a box enters a target.
    const Level level = levelFromPicture({"#######", "#-----#", "#-*@--#", "#-----#", "#######"});
    const SolveResult result = solveLevel(level);
    ASSERT_EQ(result.status, SolveStatus::Optimal);
    EXPECT_EQ(result.moveCount(), 10);
    EXPECT_EQ(bruteForceMoves(level), 10);
    EXPECT_EQ(replaySolution(level, result.moves), "");
}

TEST(SolverTest, RefusesLevelsThatBreakTheConditions) {
    Level open = levelFromPicture({"#####", "#@$.-", "#####"});  // walkable cell next to air
    EXPECT_EQ(solveLevel(open).status, SolveStatus::Invalid);
}

}  // namespace
}  // namespace leveltool
