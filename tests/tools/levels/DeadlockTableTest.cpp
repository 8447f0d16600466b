// Deadlock patterns: every pattern the table calls dead is one (checked against the
// exhaustive search on random small levels), and it sees dead ends the dead-square and
// frozen-box tests do not.

#include <gtest/gtest.h>

#include "RandomRoom.h"
#include "TestLevels.h"
#include "puzzle/core/DeadlockTable.h"
#include "puzzle/core/PushDistances.h"
#include "puzzle/core/Random.h"

namespace leveltool {
namespace {

using testing::bruteForceMoves;
using testing::levelFromPicture;

// Whether the simple tests already see the position as lost.
bool simplyDead(const Level& level, const Deadlocks& deadlocks) {
    BoxMap map{};
    for (Cell box : level.boxes) map[box] = 1;
    for (Cell box : level.boxes)
        if (deadlocks.deadSquare(box) || deadlocks.frozenDeadlock(map, box)) return true;
    return false;
}

TEST(DeadlockTableTest, SeesDeadEndsTheSimpleTestsMiss) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        bool dead;
    };
    const Case cases[] = {
        // The upper box can go right onto its target, and then the player can never again
        // get behind the lower one; left alone, the lower one can only go right into the
        // corner. Neither box is frozen.
        {"pair beside a target in a pocket", {" ######", "##*-$.#", "#--.$-#", "#-*####", "#@-#", "####"}, true},
        // With a way round the player gets behind the lower box.
        {"pocket with a way round", {" ######", "##*-$.#", "#--.$-#", "#-*##-#", "#@----#", "#######"}, false},
        {"pair in the open", {"#######", "#-----#", "#-$$--#", "#---..#", "#@----#", "#######"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Level level = levelFromPicture(c.picture);
        const PushDistances distances(level);
        const Deadlocks deadlocks(level, distances);
        ASSERT_TRUE(deadlocks.enabled());
        EXPECT_FALSE(simplyDead(level, deadlocks));
        const DeadlockTable table(level, deadlocks);
        EXPECT_EQ(table.positionDead(level), c.dead);
        EXPECT_EQ(bruteForceMoves(level) == -1, c.dead);
    }
}

// Random small rooms with two to six boxes: a position the table calls dead, with the small
// patterns of the searches or the wide ones of a hint, can never be won, and the table finds
// dead positions the simple tests do not.
TEST(DeadlockTableTest, EveryDeadPatternIsADeadlockOnRandomSmallLevels) {
    Random random(20270101);
    int dead = 0, wideOnly = 0, missedBySimpleTests = 0;
    for (int attempt = 0; attempt < 20000 && (dead < 60 || missedBySimpleTests < 20 || wideOnly < 5); ++attempt) {
        auto puzzle = testing::randomPuzzle(random, 2, 6);
        if (!puzzle) continue;
        const Level& level = *puzzle;
        const PushDistances distances(level);
        const Deadlocks deadlocks(level, distances);
        const bool small = DeadlockTable(level, deadlocks).positionDead(level);
        const bool wide = DeadlockTable(level, deadlocks, DeadlockTable::kWide).positionDead(level);
        if (!small && !wide) continue;
        SCOPED_TRACE(testing::gridPicture(level));
        const int moves = bruteForceMoves(level, 600'000);
        if (moves == -2) continue;
        ++dead;
        EXPECT_EQ(moves, -1) << (small ? "small" : "wide") << " patterns";
        wideOnly += small ? 0 : 1;
        missedBySimpleTests += simplyDead(level, deadlocks) ? 0 : 1;
    }
    EXPECT_GE(dead, 60);
    EXPECT_GE(missedBySimpleTests, 20);
    EXPECT_GE(wideOnly, 5);
}

}  // namespace
}  // namespace leveltool
