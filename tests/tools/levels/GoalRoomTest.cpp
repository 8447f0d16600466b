// Goal rooms: the packing order of a small room checked against a search of its own, the
// pushes the order allows, and the search for any solution with and without the order.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestLevels.h"
#include "puzzle/core/GoalRoom.h"
#include "puzzle/core/TwoWaySearch.h"
#include "puzzle/core/Solver.h"
#include "tools/levels/Validator.h"

namespace leveltool {
namespace {

using testing::levelFromPicture;

// Eight boxes in storage and a room of eight targets behind a door in its top wall, the door
// on grid line 7, row 10. Pushed in anyhow, the first boxes close off the room's far corners.
const std::vector<std::string> kRoomBehindADoor = {
    "##############", "#@-----------#", "#-----$----$-#", "#--$-----$-$-#", "#-----$-$-$--#", "#------------#",
    "##########-###", "########.-..##", "########.-..##", "########.--.##", "##############"};
constexpr Cell kDoor = cellAt(7, 10);

// Whether one box standing on the door, the player behind it, can be walked and pushed onto
// `target` while the boxes of `standing` stay where they are: every (box, player) state.
bool pushableThroughTheDoor(const Level& level, const std::vector<Cell>& standing, Cell target) {
    auto blocked = [&](Cell cell) {
        return !level.walkable(cell) || std::find(standing.begin(), standing.end(), cell) != standing.end();
    };
    std::vector<bool> seen(static_cast<std::size_t>(kCells) * kCells, false);
    std::vector<std::pair<Cell, Cell>> queue{{kDoor, kDoor - kRows}};
    seen[static_cast<std::size_t>(kDoor) * kCells + kDoor - kRows] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto [box, player] = queue[head];
        if (box == target) return true;
        for (Direction d : kDirections) {
            Cell nextBox = box, nextPlayer = player + offset(d);
            if (blocked(nextPlayer)) continue;
            if (nextPlayer == box) {
                nextBox = box + offset(d);
                if (blocked(nextBox)) continue;
            }
            const std::size_t key = static_cast<std::size_t>(nextBox) * kCells + static_cast<std::size_t>(nextPlayer);
            if (seen[key]) continue;
            seen[key] = true;
            queue.push_back({nextBox, nextPlayer});
        }
    }
    return false;
}

TEST(GoalRoomTest, TheFillOrderOfASmallRoomLetsEachTargetBeReachedThroughTheDoor) {
    const Level level = levelFromPicture(kRoomBehindADoor);
    const GoalRooms rooms(level);
    ASSERT_TRUE(rooms.enabled());
    ASSERT_EQ(rooms.rooms().size(), 1u);
    const GoalRooms::Room& room = rooms.rooms().front();
    std::vector<Cell> order = room.order;
    std::vector<Cell> targets = level.targets();
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order, targets);  // every target once
    EXPECT_EQ(rooms.roomAt(kDoor), -1);
    EXPECT_EQ(rooms.roomAt(kDoor + kRows), 0);

    auto validOrder = [&](const std::vector<Cell>& fill) {
        for (std::size_t i = 0; i < fill.size(); ++i) {
            const std::vector<Cell> standing(fill.begin(), fill.begin() + static_cast<std::ptrdiff_t>(i));
            if (!pushableThroughTheDoor(level, standing, fill[i])) return false;
        }
        return true;
    };
    EXPECT_TRUE(validOrder(room.order));
    // The order matters here: filled the other way round, the room cannot be filled.
    EXPECT_FALSE(validOrder(std::vector<Cell>(room.order.rbegin(), room.order.rend())));

    // With the room filled up to a step, a box pushed in through the door goes on to that
    // step's target, and the boxes already in place do not move again.
    BoxMap map{};
    for (std::size_t step = 0; step < room.order.size(); ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(rooms.filled(0, map), static_cast<int>(step));
        map[kDoor] = 1;
        std::vector<PushStep> macro;
        ASSERT_EQ(rooms.judge(map, kDoor, Direction::DOWN, macro), GoalRooms::Verdict::Macro);
        ASSERT_FALSE(macro.empty());
        EXPECT_EQ(macro.front().boxCell, kDoor);
        EXPECT_EQ(macro.back().boxCell + offset(macro.back().direction), room.order[step]);
        map[kDoor] = 0;
        if (step > 0) {
            for (Direction d : kDirections)
                EXPECT_EQ(rooms.judge(map, room.order[0], d, macro), GoalRooms::Verdict::Forbidden);
        }
        map[room.order[step]] = 1;
    }
    // A full room takes no more boxes.
    map[kDoor] = 1;
    std::vector<PushStep> macro;
    EXPECT_EQ(rooms.judge(map, kDoor, Direction::DOWN, macro), GoalRooms::Verdict::Forbidden);
}

TEST(GoalRoomTest, ASmallRoomIsSolvedByItsPackingOrderWithinABudgetTooSmallWithoutIt) {
    const Level level = levelFromPicture(kRoomBehindADoor);
    const search::SearchSpace space(level);
    const search::Limits limits;
    constexpr std::uint64_t kBudget = 5'000;  // states of each search
    auto run = [&](bool packing, std::vector<PushStep>& pushes) {
        search::TwoWaySearch search(space, kBudget, limits, packing);
        search::TwoWaySearch::Outcome outcome = search::TwoWaySearch::Outcome::Searching;
        while (outcome == search::TwoWaySearch::Outcome::Searching) outcome = search.advance(1'000, pushes);
        return outcome;
    };
    std::vector<PushStep> pushes;
    EXPECT_EQ(run(false, pushes), search::TwoWaySearch::Outcome::OutOfBudget);
    pushes.clear();
    ASSERT_EQ(run(true, pushes), search::TwoWaySearch::Outcome::Found);
    const std::string moves = movesOfPushes(level, pushes);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(replaySolution(level, moves), "");
}

}  // namespace
}  // namespace leveltool
