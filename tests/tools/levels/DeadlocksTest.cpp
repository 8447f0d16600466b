// Dead squares and frozen boxes on small pictures.

#include <gtest/gtest.h>

#include <set>

#include "TestLevels.h"
#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/PushDistances.h"

namespace leveltool {
namespace {

using testing::levelFromPicture;

TEST(DeadlocksTest, DeadSquaresAreCellsFromWhichNoTargetCanBeReached) {
    // Picture line i is grid line i + 1.
    const Level level = levelFromPicture({"#######", "#-----#", "#-#-#-#", "#@$.--#", "#######"});
    const PushDistances distances(level);
    const Deadlocks deadlocks(level, distances);
    const std::set<Cell> live = {cellAt(3, 3), cellAt(4, 2), cellAt(4, 3), cellAt(4, 4)};
    for (Cell cell = 0; cell < kCells; ++cell) {
        if (!level.walkable(cell)) continue;
        EXPECT_EQ(deadlocks.deadSquare(cell), live.count(cell) == 0) << "line " << lineOf(cell) << " row " << rowOf(cell);
    }
    EXPECT_EQ(distances.distance(0, cellAt(3, 3)), 1);
    EXPECT_EQ(distances.distance(0, cellAt(4, 2)), 1);
    EXPECT_EQ(distances.distance(0, cellAt(2, 3)), kUnreachable);
}

TEST(DeadlocksTest, FrozenBoxesOffTargetAreDeadlocks) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        Cell moved;
        bool deadlock;
    };
    const Case cases[] = {
        {"pair against the wall", {"#######", "#-$$--#", "#-----#", "#-..@-#", "#######"}, cellAt(2, 3), true},
        {"pair against the wall on targets", {"#######", "#-**--#", "#-----#", "#---@-#", "#######"}, cellAt(2, 3), false},
        {"pair, one off target", {"#######", "#-*$--#", "#-----#", "#--.@-#", "#######"}, cellAt(2, 3), true},
        {"square of four in the open",
         {"########", "#------#", "#-$$---#", "#-$$---#", "#-....@#", "########"}, cellAt(3, 3), true},
        {"box on the wall, free to slide", {"#######", "#-.$--#", "#-----#", "#---@-#", "#######"}, cellAt(2, 3),
         false},
        {"box in the open", {"#######", "#-----#", "#--$--#", "#-.-@-#", "#######"}, cellAt(3, 3), false},
        {"corner on target", {"######", "#*---#", "#----#", "#--@-#", "######"}, cellAt(2, 1), false},
        {"next to a box, free to move sideways",
         {"########", "#------#", "#-$----#", "#-$-..@#", "#------#", "########"}, cellAt(3, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Level level = levelFromPicture(c.picture);
        ASSERT_TRUE(level.hasBox(c.moved));
        const PushDistances distances(level);
        const Deadlocks deadlocks(level, distances);
        BoxMap map{};
        for (Cell box : level.boxes) map[box] = 1;
        const BoxMap before = map;
        EXPECT_EQ(deadlocks.frozenDeadlock(map, c.moved), c.deadlock);
        EXPECT_EQ(map, before);  // the test leaves the map as it was
    }
}

// Boxes frozen on targets never move again: an empty target that only they could let a box
// into, or a box that can reach no empty target past them, is a dead end.
TEST(DeadlocksTest, BoxesFrozenOnTargetsThatCloseATargetOff) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        Cell moved;  // the box just pushed
        bool deadlock;
    };
    const Case cases[] = {
        {"column seals the target above it",
         {"########", "#.######", "#*######", "#*--$--#", "#----@-#", "########"}, cellAt(4, 1), true},
        {"target above still open from the side",
         {"########", "#.-----#", "#*#----#", "#*--$--#", "#----@-#", "########"}, cellAt(4, 1), false},
        {"pushed box frozen off target is the other test's",
         {"########", "#.######", "#*######", "#$--*--#", "#----@-#", "########"}, cellAt(4, 1), false},
        {"box free to move", {"########", "#------#", "#-*----#", "#--$-.-#", "#----@-#", "########"},
         cellAt(3, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Level level = levelFromPicture(c.picture);
        ASSERT_TRUE(level.hasBox(c.moved));
        ASSERT_EQ(level.targets().size(), level.boxes.size());
        const PushDistances distances(level);
        const Deadlocks deadlocks(level, distances);
        BoxMap map{};
        for (Cell box : level.boxes) map[box] = 1;
        const BoxMap before = map;
        std::vector<std::uint8_t> list(level.boxes.begin(), level.boxes.end());
        EXPECT_EQ(deadlocks.frozenClosesTargets(map, c.moved, list.data(), static_cast<int>(list.size())), c.deadlock);
        EXPECT_EQ(map, before);
    }
}

TEST(DeadlocksTest, OffWhenThereAreMoreBoxesThanTargets) {
    const Level level = levelFromPicture({"#######", "#$$---#", "#-----#", "#-.-@-#", "#######"});
    const PushDistances distances(level);
    const Deadlocks deadlocks(level, distances);
    EXPECT_FALSE(deadlocks.enabled());
    EXPECT_FALSE(deadlocks.deadSquare(cellAt(2, 1)));
    BoxMap map{};
    for (Cell box : level.boxes) map[box] = 1;
    EXPECT_FALSE(deadlocks.frozenDeadlock(map, cellAt(2, 1)));
}

}  // namespace
}  // namespace leveltool
