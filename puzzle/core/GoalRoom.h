#pragma once
// Goal rooms and their packing orders, for the search for any solution on many-box levels.
//
// A goal room is a connected group of targets, together with the floor cells inside it (a
// cell with at least two room cells and walls or room cells on three sides joins the room).
// Its packing order comes from a search backwards from the filled room: box after box is
// pulled out of the room to a cell beside it, the boxes still in the room standing, the
// others gone. Where several boxes can leave, one on a target the level starts empty leaves
// first, then the one with the shortest way out (its pulls and the pushes that bring the
// nearest box from off the targets to where it leaves); the boxes leave in the reverse of
// the order in which they are pushed in. A box can always leave once it could, since a box
// gone only frees the room, so the order exists when every box can leave, or when the boxes
// that cannot stand on their targets from the start (they come first in the order).
//
// The search that uses it pushes a box that enters the room straight on to the next target of
// the order (one macro of pushes, the way it left, replayed forwards on the real board) and
// nowhere else: no box is parked in the room on a wrong target, and the boxes of the order's
// filled start never move again. Boxes the level starts with inside the room, out of order,
// move freely. This loses solutions (a level may want a box through the room, or its boxes
// in another order), so the search that uses it stands beside one that does not.

#include <cstdint>
#include <vector>

#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/Level.h"
#include "puzzle/core/Solver.h"

namespace puzzle {

class GoalRooms {
public:
    static constexpr int kMinTargets = 4;  // smaller groups of targets are left to the search

    // One way into the room for one step of the order: a box on `entrance`, pushed towards
    // `pushes[0]` and then along the other directions, ends on the step's target.
    struct Entry {
        Cell entrance;
        std::vector<Direction> pushes;
    };
    struct Room {
        std::vector<Cell> cells;    // the room's cells, targets and floor inside
        std::vector<Cell> order;    // its targets in the order they are filled
        std::vector<std::vector<Entry>> entries;  // per step of the order: the ways in
    };

    explicit GoalRooms(const Level& level);

    // Whether any room got a packing order (only on levels with as many boxes as targets).
    bool enabled() const { return !rooms_.empty(); }
    const std::vector<Room>& rooms() const { return rooms_; }
    // The room of a cell, -1 for none (also for groups of targets without an order).
    int roomAt(Cell cell) const { return roomOf_[cell]; }

    // How many targets of the room's order, from its first, hold a box.
    int filled(int room, const BoxMap& boxes) const;
    // How many of the boxes (count cells) are put away: on a target of no room, or on one of
    // a room's filled start.
    int placed(const std::uint8_t* boxes, int count) const;

    enum class Verdict {
        Free,       // the push has nothing to do with a room
        Forbidden,  // it moves a box of a room's filled start, or enters a room off its order
        Macro,      // it enters a room: `macro` holds it and the pushes on to the next target
    };
    // The push of the box on `box` in direction d, the player standing behind it now.
    Verdict judge(const BoxMap& boxes, Cell box, Direction d, std::vector<PushStep>& macro) const;

private:
    void findSupply();
    void findRooms();
    bool orderRoom(Room& room);
    // The ways out of the room for the box on `target`, the boxes of `standing` in place.
    std::vector<Entry> waysOut(Cell target, const BoxMap& standing) const;
    bool replay(const BoxMap& boxes, Cell box, const Entry& entry, std::vector<PushStep>& macro) const;

    const Level& level_;
    std::vector<Room> rooms_;
    std::vector<int> roomOf_;
    std::vector<int> supply_;  // per cell: pushes that bring the nearest box from off the targets there
};

}  // namespace puzzle
