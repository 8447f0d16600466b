// Dead ends that show on the board: dead squares and frozen boxes, with the boxes concerned.

#include <gtest/gtest.h>

#include "puzzle/assist/DeadEnds.h"
#include "tests/tools/levels/TestLevels.h"

namespace {

using assist::DeadEndKind;
using leveltool::Cell;
using leveltool::cellAt;
using leveltool::testing::levelFromPicture;

TEST(DeadEndsTest, DeadSquaresAndFrozenBoxesAreFoundWithTheirBoxes) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        DeadEndKind kind;
        std::vector<Cell> boxes;
    };
    const Case cases[] = {
        {"a box in a corner", {"######", "#$---#", "#--.@#", "######"}, DeadEndKind::DeadSquare, {cellAt(2, 1)}},
        {"a box on a wall without targets", {"#######", "#--$--#", "#-----#", "#-.-@-#", "#######"},
         DeadEndKind::DeadSquare, {cellAt(2, 3)}},
        {"a box in a corner on its target", {"######", "#*---#", "#---@#", "######"}, DeadEndKind::None, {}},
        {"two boxes side by side on a wall with a target",
         {"########", "#-$$.--#", "#------#", "#----.@#", "########"}, DeadEndKind::Frozen, {cellAt(2, 2), cellAt(2, 3)}},
        {"a square of four in the open",
         {"########", "#------#", "#-$$---#", "#-$$---#", "#-....@#", "########"}, DeadEndKind::Frozen,
         {cellAt(3, 2), cellAt(3, 3), cellAt(4, 2), cellAt(4, 3)}},
        {"free boxes", {"#######", "#-----#", "#-$-$-#", "#-.-.@#", "#-----#", "#######"}, DeadEndKind::None, {}},
        // Two boxes that can each reach only the same target: no single box shows it.
        {"a dead end only a search sees", {"#######", "#-----#", "#-.--$#", "#@--$.#", "#######"},
         DeadEndKind::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const assist::DeadEnd found = assist::visibleDeadEnd(levelFromPicture(c.picture));
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.boxes, c.boxes);
    }
}

TEST(DeadEndsTest, SpareBoxesMayStandAnywhere) {
    // Two boxes for one target: the box in the corner is not needed.
    const assist::DeadEnd found = assist::visibleDeadEnd(levelFromPicture({"######", "#$---#", "#-$.@#", "######"}));
    EXPECT_FALSE(found.dead());
}

}  // namespace
