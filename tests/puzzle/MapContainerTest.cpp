// The catalogue as the board sees it: grids loaded through MapContainer::InitData.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "puzzle/GameController.h"
#include "puzzle/MapContainer.h"
#include "puzzle/core/TileType.h"

namespace {

// The three levels whose grids are fixed by design, written as tile-code tables.
const MapContainer::Grid kLevel1 = {{
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1, -1, -1, -1}},
    {{-1, -1, -1,  1,  0,  0,  0,  0,  0,  0,  0,  0,  1, -1, -1, -1}},
    {{-1, -1, -1,  1,  0,  0,  5,  3,  2,  0,  0,  0,  1, -1, -1, -1}},
    {{-1, -1, -1,  1,  0,  0,  0,  0,  0,  0,  0,  0,  1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
}};

const MapContainer::Grid kLevel2 = {{
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  1,  1,  1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  0,  0,  0,  1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  0,  3,  0,  1, -1,  1,  1,  1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  0,  3,  2,  1, -1,  1,  5,  1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  1,  3,  1,  1,  1,  5,  1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1,  1,  1,  0,  0,  0,  0,  5,  1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1,  1,  0,  0,  0,  1,  0,  0,  1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1,  1,  0,  0,  0,  1,  1,  1,  1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1,  1,  1,  1,  1,  1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
}};

const MapContainer::Grid kLevel4 = {{
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1,  1,  1,  1,  1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  0,  0,  1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  2,  3,  0,  1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  3,  0,  1,  1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  0,  3,  0,  1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  5,  3,  0,  0,  1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  5,  5,  8,  5,  1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1,  1,  1,  1,  1,  1,  1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
}};

// Selects the level through the shared controller, since InitData takes no argument, and returns
// the grid by value, so a result kept by a test survives the next load.
MapContainer::Grid load(std::int32_t level) {
    GameController::GetInstance().currentLevel = level;
    MapContainer::InitData();
    return MapContainer::snapshoot;
}

class MapContainerTest : public ::testing::Test {
protected:
    // The controller outlives each test. Without this reset the last index loaded, such as 99,
    // would still be selected when GameControllerTest expects 0 in the same run.
    void TearDown() override { GameController::GetInstance().currentLevel = 0; }
};

// Indices count from zero, so level number 4 is index 3. Whole grids are compared, so one changed
// cell fails the test.
TEST_F(MapContainerTest, FixedLevelsLoadExactly) {
    EXPECT_EQ(load(0), kLevel1);
    EXPECT_EQ(load(1), kLevel2);
    EXPECT_EQ(load(3), kLevel4);
}

TEST_F(MapContainerTest, IndexOutsideCatalogueLoadsLastLevel) {
    const MapContainer::Grid last = load(99);
    // The last two levels must differ, or the comparisons below could not tell the last level from
    // its neighbour.
    EXPECT_NE(last, load(98));
    // 100 is the first index past the end and -1 the first before the start; both sides fall back
    // to the last level, not to the nearest one. The extreme values cover indices where any
    // further step would overflow.
    for (std::int32_t index : {100, -1, 101, 1000, -100, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(load(index), last);
    }
}

TEST_F(MapContainerTest, EveryLoadIsAFreshCopy) {
    const MapContainer::Grid first = load(1);
    // In this level the cell holds the player, code 2, so writing a wall, code 1, is sure to make
    // the grid differ from the stored one.
    MapContainer::snapshoot[7][6] = tileCode(TileType::WALL);  // the board changes its copy
    // Must be copied before the next load, which overwrites the shared snapshoot.
    MapContainer::Grid changed = MapContainer::snapshoot;
    const MapContainer::Grid second = load(1);
    EXPECT_EQ(second, kLevel2);
    EXPECT_NE(changed, second);
    changed[8][6] = tileCode(TileType::NULL_);
    EXPECT_EQ(load(1), first);
}

// Saves and the server's records keep a level's grid fingerprint beside its bests: the text of
// a grid must never change (level 1's is pinned here), and every level has its own.
TEST_F(MapContainerTest, EveryLevelHasItsOwnGridFingerprintThatStoredBestsKeep) {
    // Fails if either the cells of level 1 or the way the fingerprint is computed changes; both
    // would cut stored bests off from their level.
    EXPECT_EQ(MapContainer::GridFingerprint(0), "5361e29c19c7d77f");
    std::set<std::string> seen;
    for (std::int32_t index = 0; index < MapContainer::LEVEL_TOTAL; ++index) {
        const std::string fingerprint = MapContainer::GridFingerprint(index);
        EXPECT_EQ(fingerprint.size(), 16u) << index;
        seen.insert(fingerprint);
    }
    // The set drops duplicates, so 100 entries mean that no two levels share a fingerprint.
    EXPECT_EQ(seen.size(), 100u);
    // Unlike InitData, an index outside the catalogue gives an empty text here and not the last
    // level's fingerprint.
    EXPECT_EQ(MapContainer::GridFingerprint(100), "");
    EXPECT_EQ(MapContainer::GridFingerprint(-1), "");
    EXPECT_EQ(MapContainer::LevelGrid(3), kLevel4);
}

// The tables above and the checks below use bare numbers, so a renumbered tile code has to show up
// here first. The two combined codes are sums: 2 + 5 = 7 for the player on a target, 3 + 5 = 8 for
// a box on one.
TEST_F(MapContainerTest, GridConstants) {
    EXPECT_EQ(MapContainer::LINE_TOTAL, 16);
    EXPECT_EQ(MapContainer::ROW_TOTAL, 16);
    EXPECT_EQ(MapContainer::UNIT_WH, 40);
    EXPECT_EQ(tileCode(TileType::AIR), -1);
    EXPECT_EQ(tileCode(TileType::NULL_), 0);
    EXPECT_EQ(tileCode(TileType::WALL), 1);
    EXPECT_EQ(tileCode(TileType::PLAYER), 2);
    EXPECT_EQ(tileCode(TileType::BOX), 3);
    EXPECT_EQ(tileCode(TileType::TARGET), 5);
    EXPECT_EQ(tileCode(TileType::PLAYER_TARGET), 7);
    EXPECT_EQ(tileCode(TileType::BOX_TARGET), 8);
}

// Every compiled grid keeps the conditions the board relies on, and the catalogue plays the
// box-on-target and player-on-target codes.
TEST_F(MapContainerTest, EveryGridKeepsTheBoardConditions) {
    int levelsWithBoxOnTarget = 0, levelsWithPlayerOnTarget = 0;
    std::set<MapContainer::Grid> distinct;
    for (std::int32_t index = 0; index < MapContainer::LEVEL_TOTAL; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        const MapContainer::Grid grid = load(index);
        distinct.insert(grid);
        int players = 0, boxes = 0, targets = 0;
        bool boxOnTarget = false;
        for (int line = 0; line < 16; ++line)
            for (int row = 0; row < 16; ++row) {
                const std::int32_t code = grid[line][row];
                // ASSERT leaves the whole test at the first unknown code, so the counting below
                // can treat every code that is neither -1 nor 1 as standable.
                ASSERT_TRUE(code == -1 || code == 0 || code == 1 || code == 2 || code == 3 || code == 5 ||
                            code == 7 || code == 8)
                    << "code " << code << " at " << line << "," << row;
                if (line == 0 || line == 15) {
                    EXPECT_EQ(code, -1);
                }
                // Codes 7 and 8 add to two counts each: 7 is a player and a target, 8 a box and a
                // target.
                players += (code == 2 || code == 7) ? 1 : 0;
                boxes += (code == 3 || code == 8) ? 1 : 0;
                targets += (code == 5 || code == 7 || code == 8) ? 1 : 0;
                // A flag, not a count, so a level with several boxes on targets adds only one to
                // the total.
                boxOnTarget = boxOnTarget || code == 8;
                // Counts cells directly; with exactly one player per level, checked below, this
                // equals the number of levels.
                levelsWithPlayerOnTarget += code == 7 ? 1 : 0;
                const bool standable = code == 0 || code == 2 || code == 3 || code == 5 || code == 7 || code == 8;
                if (!standable) continue;
                const int around[4][2] = {{line - 1, row}, {line + 1, row}, {line, row - 1}, {line, row + 1}};
                for (const auto& n : around) {
                    // Has to come before the lookup: a standable cell on the rim would otherwise
                    // index outside the 16 by 16 grid.
                    ASSERT_TRUE(n[0] >= 0 && n[0] < 16 && n[1] >= 0 && n[1] < 16);
                    EXPECT_NE(grid[n[0]][n[1]], -1) << "air next to " << line << "," << row;
                }
            }
        EXPECT_EQ(players, 1);
        EXPECT_GE(boxes, 1);
        // Spare boxes are allowed, but a target without a box to fill it would make the level
        // impossible to finish.
        EXPECT_LE(targets, boxes);
        levelsWithBoxOnTarget += boxOnTarget ? 1 : 0;
    }
    EXPECT_EQ(distinct.size(), 100u);
    EXPECT_GE(levelsWithBoxOnTarget, 12);
    EXPECT_GE(levelsWithPlayerOnTarget, 1);
}

// Uses no fixture, so the expected zeros hold only while other tests put back what they change in
// the shared instance.
TEST(GameControllerTest, OneInstanceWithItsInitialSelection) {
    GameController& controller = GameController::GetInstance();
    EXPECT_EQ(&controller, &GameController::GetInstance());
    EXPECT_EQ(controller.currentLevel, 0);
    EXPECT_EQ(controller.curPlayerID, 0);
    EXPECT_FALSE(GameController::DEBUG);
    controller.curPlayerID = 2;
    // InitGameData must keep the chosen player: the 2 set before the call is still read after it.
    controller.InitGameData();
    EXPECT_EQ(GameController::GetInstance().curPlayerID, 2);
    // Puts the initial value back for tests that run later in the same process.
    controller.curPlayerID = 0;
}

}  // namespace
