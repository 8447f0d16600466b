// Walk paths and push paths on small pictures (picture line i is grid line i + 1).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "puzzle/assist/Paths.h"
#include "tests/tools/levels/TestLevels.h"

namespace {

using leveltool::cellAt;
using leveltool::Level;
using leveltool::testing::levelFromPicture;

// Relies on the spelling of moves: a capital letter is a push, a small one a walk. The length of
// the string less this count is therefore the number of walking steps.
int pushesIn(const std::string& moves) {
    return static_cast<int>(std::count_if(moves.begin(), moves.end(), [](char c) { return std::isupper(c); }));
}

// The line and row are the goal, in grid numbers. Length -1 expects no path at all, while 0
// expects a path that is present but empty.
TEST(PathsTest, WalkTakesAShortestRouteOrNone) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        int line, row;
        int length;  // -1: no path
    };
    const Case cases[] = {
        // Round the wall block: 6 moves over the top, 8 along the bottom.
        {"two routes, the short one over the top",
         {"#######", "#-----#", "#@###-#", "#-###-#", "#-----#", "#######"}, 3, 5, 6},
        {"two routes, the short one along the bottom",
         {"#######", "#-----#", "#-###-#", "#-###-#", "#@---.#", "#######"}, 5, 5, 4},
        {"already there", {"#####", "#@-.#", "#####"}, 2, 1, 0},
        {"a box in the way", {"#######", "#@-$--#", "#######"}, 2, 5, -1},
        {"onto a box", {"#######", "#@-$--#", "#######"}, 2, 4, -1},
        {"a wall", {"#####", "#@--#", "#####"}, 1, 2, -1},
        {"onto a target", {"#####", "#@-.#", "#####"}, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = levelFromPicture(c.picture);
        const auto path = assist::walkPath(level, cellAt(c.line, c.row));
        if (c.length < 0) {
            EXPECT_FALSE(path);
            continue;
        }
        // Tests that there is a path and not that it has moves: "already there" passes with an
        // empty string.
        ASSERT_TRUE(path);
        EXPECT_EQ(static_cast<int>(path->size()), c.length) << *path;
        EXPECT_EQ(pushesIn(*path), 0);
        // The length alone could also fit a wrong route, so the path is played on the level and
        // the player has to end on the goal.
        ASSERT_TRUE(assist::playMoves(level, *path));
        EXPECT_EQ(level.player, cellAt(c.line, c.row));
    }
}

// Fewest pushes come first, and moves decide only among plans with equal pushes. In "the player
// walks round first" the box must go left, so the player at row 1 goes up, right, right and down
// to row 3 and then pushes once: 1 push, 5 moves.
TEST(PathsTest, PushPlansHaveTheFewestPushesThenTheFewestMoves) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        int boxLine, boxRow, line, row;
        int pushes, moves;  // pushes -1: no path
    };
    const Case cases[] = {
        {"straight on", {"########", "#@$---.#", "########"}, 2, 2, 2, 5, 3, 3},
        // Right twice, then the player steps round to push it down twice (down first would
        // take 8 moves).
        {"a turn", {"#######", "#-----#", "#@$---#", "#-----#", "#-----#", "#######"}, 3, 2, 5, 4, 4, 6},
        {"the player walks round first", {"#######", "#-----#", "#@$---#", "#-----#", "#######"}, 3, 2, 3, 1, 1, 5},
        {"against the wall, no way out", {"######", "#$---#", "#--@-#", "######"}, 2, 1, 2, 3, -1, 0},
        {"another box in the way of a corridor", {"#########", "#@$-$--.#", "#########"}, 2, 2, 2, 7, -1, 0},
        {"onto a wall", {"#######", "#@$---#", "#######"}, 2, 2, 2, 6, -1, 0},
        {"not a box", {"#######", "#@-$--#", "#######"}, 2, 2, 2, 5, -1, 0},
        {"where it stands", {"#######", "#@-$--#", "#######"}, 2, 3, 2, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = levelFromPicture(c.picture);
        const auto path = assist::pushPath(level, cellAt(c.boxLine, c.boxRow), cellAt(c.line, c.row));
        // In these cases the moves column is not read. Zero pushes is a different answer: a box
        // already on its goal gives an empty path.
        if (c.pushes < 0) {
            EXPECT_FALSE(path);
            continue;
        }
        ASSERT_TRUE(path);
        EXPECT_EQ(pushesIn(*path), c.pushes) << *path;
        EXPECT_EQ(static_cast<int>(path->size()), c.moves) << *path;
        ASSERT_TRUE(assist::playMoves(level, *path));
        EXPECT_TRUE(level.hasBox(cellAt(c.line, c.row)));
    }
}

// "R" pushes the box from row 2 to row 3. In "RR" the second push would drive it into the box at
// row 4. "r" fails because a small letter promises a walk and a box is in the way, "l" runs into
// the wall, and "x" is no move. An empty string has nothing that could fail.
TEST(PathsTest, PlayMovesStopsAtTheFirstMoveThatDoesNotFit) {
    const Level start = levelFromPicture({"#######", "#@$-$-#", "#######"});
    struct Case {
        const char* moves;
        bool fits;
    };
    const Case cases[] = {{"R", true}, {"RR", false}, {"r", false}, {"l", false}, {"x", false}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        // Each case gets its own copy, because playMoves changes the level it is given and the
        // next case must begin from the start.
        Level level = start;
        EXPECT_EQ(assist::playMoves(level, c.moves), c.fits);
    }
}

}  // namespace
