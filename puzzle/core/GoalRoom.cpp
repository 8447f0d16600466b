#include "puzzle/core/GoalRoom.h"

#include <algorithm>
#include <utility>

#include "puzzle/core/PushDistances.h"
#include "puzzle/core/Reach.h"

namespace puzzle {

GoalRooms::GoalRooms(const Level& level) : level_(level), roomOf_(kCells, -1) {
    if (level.targets().size() != level.boxes.size()) return;
    findSupply();
    findRooms();
}

void GoalRooms::findRooms() {
    std::vector<bool> in(kCells, false);
    for (Cell cell = 0; cell < kCells; ++cell) in[cell] = level_.isTarget(cell);
    // Floor inside the room: between room cells, with walls or room cells on three sides.
    for (bool grew = true; grew;) {
        grew = false;
        for (Cell cell = 0; cell < kCells; ++cell) {
            if (in[cell] || !level_.walkable(cell)) continue;
            int room = 0, closed = 0;
            for (Direction d : kDirections) {
                const Cell next = neighbour(cell, d);
                if (next >= 0 && in[next]) ++room;
                else if (next < 0 || !level_.walkable(next)) ++closed;
            }
            if (room >= 2 && room + closed >= 3) in[cell] = grew = true;
        }
    }
    std::vector<bool> seen(kCells, false);
    for (Cell start = 0; start < kCells; ++start) {
        if (!in[start] || seen[start]) continue;
        Room room;
        room.cells.push_back(start);
        seen[start] = true;
        for (std::size_t head = 0; head < room.cells.size(); ++head)
            for (Direction d : kDirections) {
                const Cell next = neighbour(room.cells[head], d);
                if (next < 0 || !in[next] || seen[next]) continue;
                seen[next] = true;
                room.cells.push_back(next);
            }
        int targets = 0;
        for (Cell cell : room.cells) targets += level_.isTarget(cell) ? 1 : 0;
        if (targets < kMinTargets) continue;
        const int index = static_cast<int>(rooms_.size());
        for (Cell cell : room.cells) roomOf_[cell] = index;
        if (orderRoom(room)) {
            rooms_.push_back(std::move(room));
        } else {
            for (Cell cell : room.cells) roomOf_[cell] = -1;
        }
    }
}

void GoalRooms::findSupply() {
    // Pushes from the nearest box outside every room, on the board without the other boxes.
    supply_.assign(kCells, kUnreachable);
    std::vector<Cell> queue;
    for (Cell box : level_.boxes)
        if (!level_.isTarget(box)) {
            supply_[box] = 0;
            queue.push_back(box);
        }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const Cell cell = queue[head];
        for (Direction d : kDirections) {
            const Cell to = cell + offset(d);
            if (!level_.walkable(cell - offset(d)) || !level_.walkable(to) || supply_[to] != kUnreachable) continue;
            supply_[to] = supply_[cell] + 1;
            queue.push_back(to);
        }
    }
}

bool GoalRooms::orderRoom(Room& room) {
    BoxMap standing{};
    std::vector<Cell> left;
    for (Cell cell : room.cells)
        if (level_.isTarget(cell)) {
            left.push_back(cell);
            standing[cell] = 1;
        }
    std::vector<Cell> leaving;
    std::vector<std::vector<Entry>> ways;
    while (!left.empty()) {
        std::size_t best = left.size();
        std::pair<int, std::size_t> bestKey{};
        std::vector<Entry> bestWays;
        for (std::size_t i = 0; i < left.size(); ++i) {
            standing[left[i]] = 0;
            std::vector<Entry> out = waysOut(left[i], standing);
            standing[left[i]] = 1;
            if (out.empty()) continue;
            std::size_t shortest = kUnreachable;
            for (const Entry& entry : out)
                shortest = std::min(shortest, entry.pushes.size() + static_cast<std::size_t>(supply_[entry.entrance]));
            // Targets the level starts with a box on are filled first, so they leave last.
            const std::pair<int, std::size_t> key{level_.hasBox(left[i]) ? 1 : 0, shortest};
            if (best == left.size() || key < bestKey) {
                best = i;
                bestKey = key;
                bestWays = std::move(out);
            }
        }
        if (best == left.size()) {
            // What cannot leave was filled first: only where the level starts with it filled.
            for (Cell target : left)
                if (!level_.hasBox(target)) return false;
            for (Cell target : left) {
                leaving.push_back(target);
                ways.emplace_back();
            }
            break;
        }
        standing[left[best]] = 0;
        leaving.push_back(left[best]);
        ways.push_back(std::move(bestWays));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    room.order.assign(leaving.rbegin(), leaving.rend());
    room.entries.assign(std::make_move_iterator(ways.rbegin()), std::make_move_iterator(ways.rend()));
    return true;
}

std::vector<GoalRooms::Entry> GoalRooms::waysOut(Cell target, const BoxMap& standing) const {
    const int index = roomOf_[target];
    struct Node {
        Cell box, player;
        int parent;
        Direction pulled;
    };
    std::vector<Node> nodes;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(kCells) * kCells, 0);  // box cell x player's area
    BoxMap map = standing;
    Distances reach{}, area{};
    auto add = [&](Cell box, Cell player, int parent, Direction pulled) {
        map[box] = 1;
        const Cell smallest = walkDistances(level_, map, player, area);
        map[box] = 0;
        std::uint8_t& mark = seen[static_cast<std::size_t>(box) * kCells + static_cast<std::size_t>(smallest)];
        if (mark) return;
        mark = 1;
        nodes.push_back(Node{box, player, parent, pulled});
    };
    for (Direction d : kDirections) {
        const Cell next = target + offset(d);
        if (level_.walkable(next) && !standing[next]) add(target, next, -1, d);
    }
    std::vector<Entry> out;
    std::vector<bool> found(static_cast<std::size_t>(kCells) * 4, false);  // entrance x first push
    for (std::size_t head = 0; head < nodes.size(); ++head) {
        const Node node = nodes[head];
        map[node.box] = 1;
        walkDistances(level_, map, node.player, reach);
        map[node.box] = 0;
        for (Direction d : kDirections) {
            const Cell to = node.box + offset(d);  // the player's cell, where the box goes
            const Cell back = to + offset(d);      // where the player steps back to
            if (reach[to] < 0 || !level_.walkable(back) || standing[back]) continue;
            if (roomOf_[to] == index) {
                add(to, back, static_cast<int>(head), d);
                continue;
            }
            // Out of the room: the forward pushes are these pulls, last first, reversed.
            const Direction first = opposite(d);
            const std::size_t slot = static_cast<std::size_t>(to) * 4 + static_cast<std::size_t>(first);
            if (found[slot]) continue;
            found[slot] = true;
            Entry entry{to, {first}};
            for (int n = static_cast<int>(head); nodes[static_cast<std::size_t>(n)].parent >= 0;
                 n = nodes[static_cast<std::size_t>(n)].parent)
                entry.pushes.push_back(opposite(nodes[static_cast<std::size_t>(n)].pulled));
            out.push_back(std::move(entry));
        }
    }
    return out;
}

int GoalRooms::filled(int room, const BoxMap& boxes) const {
    const std::vector<Cell>& order = rooms_[static_cast<std::size_t>(room)].order;
    int count = 0;
    while (count < static_cast<int>(order.size()) && boxes[order[static_cast<std::size_t>(count)]]) ++count;
    return count;
}

int GoalRooms::placed(const std::uint8_t* boxes, int count) const {
    BoxMap map{};
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        map[boxes[i]] = 1;
        placed += level_.isTarget(boxes[i]) && roomOf_[boxes[i]] < 0 ? 1 : 0;
    }
    for (std::size_t room = 0; room < rooms_.size(); ++room) placed += filled(static_cast<int>(room), map);
    return placed;
}

GoalRooms::Verdict GoalRooms::judge(const BoxMap& boxes, Cell box, Direction d, std::vector<PushStep>& macro) const {
    const int from = roomOf_[box];
    if (from >= 0) {
        const std::vector<Cell>& order = rooms_[static_cast<std::size_t>(from)].order;
        const int start = filled(from, boxes);
        const bool placed = std::find(order.begin(), order.begin() + start, box) != order.begin() + start;
        return placed ? Verdict::Forbidden : Verdict::Free;
    }
    const int into = roomOf_[box + offset(d)];
    if (into < 0) return Verdict::Free;
    const Room& room = rooms_[static_cast<std::size_t>(into)];
    const int step = filled(into, boxes);
    if (step == static_cast<int>(room.order.size())) return Verdict::Forbidden;
    for (const Entry& entry : room.entries[static_cast<std::size_t>(step)])
        if (entry.entrance == box && entry.pushes.front() == d && replay(boxes, box, entry, macro)) return Verdict::Macro;
    return Verdict::Forbidden;
}

bool GoalRooms::replay(const BoxMap& boxes, Cell box, const Entry& entry, std::vector<PushStep>& macro) const {
    BoxMap map = boxes;
    Distances reach{};
    Cell player = box - offset(entry.pushes.front());
    macro.clear();
    for (Direction d : entry.pushes) {
        const Cell behind = box - offset(d);
        const Cell next = box + offset(d);
        if (!level_.walkable(next) || map[next]) return false;
        if (player != behind) {
            walkDistances(level_, map, player, reach);
            if (reach[behind] < 0) return false;
        }
        macro.push_back(PushStep{box, d});
        map[box] = 0;
        map[next] = 1;
        player = box;
        box = next;
    }
    return true;
}

}  // namespace puzzle
