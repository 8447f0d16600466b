// Corral pruning: what it keeps on small pictures, and that the search for any solution that
// uses it (forwards, backwards and meeting) still finds every solvable level and no other.

#include <gtest/gtest.h>

#include "RandomRoom.h"
#include "TestLevels.h"
#include "puzzle/core/Corrals.h"
#include "puzzle/core/Random.h"
#include "puzzle/core/Reach.h"
#include "puzzle/core/Solver.h"
#include "tools/levels/Validator.h"

namespace leveltool {
namespace {

using testing::bruteForceMoves;
using testing::levelFromPicture;

TEST(CorralsTest, KeepsOnlyThePushesIntoACorralThatHoldsWork) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        Corrals::Verdict verdict;
        std::vector<std::pair<Cell, Direction>> kept;  // for Only
    };
    const Case cases[] = {
        // The two targets under the pair can only be filled by pushing the pair down; the box
        // on the right need not be looked at first.
        {"pocket behind a pair",
         {"#########", "#@------#", "#--$$-$-#", "###..##.#", "#########"},
         Corrals::Verdict::Only,
         {{cellAt(3, 3), Direction::DOWN}, {cellAt(3, 4), Direction::DOWN}}},
        // The pocket under the row holds a box that only a player inside could push, and the
        // only ways in push a box onto a dead square.
        {"pocket that cannot be entered",
         {"#######", "#@....#", "#-$$$-#", "##-$-##", "#######"}, Corrals::Verdict::Deadlock, {}},
        {"box in the open", {"#######", "#-----#", "#--$--#", "#-.-@-#", "#######"}, Corrals::Verdict::All, {}},
        // The pocket's boxes are all on targets and no target in it is empty: nothing to do there.
        {"finished pocket",
         {"########", "#@-----#", "#---$.-#", "#-**---#", "##**####", "########"},
         Corrals::Verdict::All,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Level level = levelFromPicture(c.picture);
        const PushDistances distances(level);
        const Deadlocks deadlocks(level, distances);
        ASSERT_TRUE(deadlocks.enabled());
        BoxMap map{};
        for (Cell box : level.boxes) map[box] = 1;
        Distances reach;
        walkDistances(level, map, level.player, reach);
        PushMask only{};
        EXPECT_EQ(Corrals(level, deadlocks).find(map, reach, only), c.verdict);
        if (c.verdict != Corrals::Verdict::Only) continue;
        PushMask expected{};
        for (const auto& [cell, direction] : c.kept) expected[cell] |= pushBit(direction);
        EXPECT_EQ(only, expected);
    }
}

// Random small rooms with two to four boxes: the search for any solution must solve exactly the
// levels the exhaustive search can solve, and its solutions must win.
TEST(CorralsTest, TheSearchForAnySolutionLosesNoSolvableLevel) {
    Random random(20261231);
    int solvable = 0, unsolvable = 0;
    for (int attempt = 0; attempt < 8000 && (solvable < 120 || unsolvable < 60); ++attempt) {
        auto puzzle = testing::randomPuzzle(random, 2, 4);
        if (!puzzle) continue;
        const Level& level = *puzzle;
        const int expected = bruteForceMoves(level, 600'000);
        if (expected == -2 || (expected < 0 && unsolvable >= 60) || (expected >= 0 && solvable >= 120)) continue;
        SCOPED_TRACE(testing::gridPicture(level));
        SolverOptions options;
        options.maxStates = 2'000'000;
        SolverRun run(level, SolveGoal::AnySolution, options);
        while (!run.advance(10'000)) {
        }
        if (expected < 0) {
            ++unsolvable;
            EXPECT_EQ(run.result().status, SolveStatus::Unsolvable) << run.result().message;
        } else {
            ++solvable;
            ASSERT_EQ(run.result().status, SolveStatus::Solved) << run.result().message;
            EXPECT_EQ(replaySolution(level, run.result().moves), "");
        }
    }
    EXPECT_GE(solvable, 120);
    EXPECT_GE(unsolvable, 60);
}

}  // namespace
}  // namespace leveltool
