#include "puzzle/core/Deadlocks.h"

namespace puzzle {

namespace {
constexpr std::uint8_t kBox = 1;
constexpr std::uint8_t kHeld = 2;  // a box assumed immovable while its group is examined
}  // namespace

Deadlocks::Deadlocks(const Level& level, const PushDistances& distances)
    : level_(level), distances_(distances),
      enabled_(level.targets().size() == level.boxes.size()) {}

bool Deadlocks::frozenDeadlock(BoxMap& boxes, Cell cell) const {
    if (!enabled_) return false;
    bool offTarget = false;
    return frozen(boxes, cell, offTarget) && offTarget;
}

bool Deadlocks::frozenClosesTargets(BoxMap& boxes, Cell cell, const std::uint8_t* list, int count) const {
    if (!enabled_ || !level_.isTarget(cell)) return false;
    bool offTarget = false;
    if (!frozen(boxes, cell, offTarget) || offTarget) return false;
    std::array<bool, kCells> fixed{};
    for (int i = 0; i < count; ++i) {
        const Cell box = list[i];
        if (!level_.isTarget(box)) continue;
        bool off = false;
        fixed[box] = box == cell || (frozen(boxes, box, off) && !off);
    }
    auto open = [&](Cell c) { return level_.walkable(c) && !fixed[c]; };
    std::array<bool, kCells> reachesTarget{};
    std::array<int, kCells> seen{};  // target number + 1 of the last search that came here
    std::array<Cell, kCells> queue;
    int searched = 0;
    for (Cell target : distances_.targets()) {
        if (fixed[target]) continue;
        ++searched;
        int head = 0, tail = 0;
        queue[tail++] = target;
        seen[target] = searched;
        bool foundBox = false;
        while (head < tail) {
            const Cell x = queue[head++];
            if (boxes[x]) {
                foundBox = true;
                reachesTarget[x] = true;
            }
            for (Direction d : kDirections) {
                const Cell y = x - offset(d);
                if (seen[y] == searched || !open(y) || !open(y - offset(d))) continue;
                seen[y] = searched;
                queue[tail++] = y;
            }
        }
        if (!foundBox) return true;
    }
    for (int i = 0; i < count; ++i)
        if (!fixed[list[i]] && !reachesTarget[list[i]]) return true;
    return false;
}

// A box is frozen when it can move along neither axis. While the question is open the box is
// treated as a wall, so that a neighbour held by it counts as blocked; a group found this way
// can never start to move, since none of its boxes can move first.
bool Deadlocks::frozen(BoxMap& boxes, Cell cell, bool& offTarget) const {
    boxes[cell] = kHeld;
    bool groupOffTarget = !level_.isTarget(cell);
    const bool result = blockedOnAxis(boxes, cell, Direction::LEFT, groupOffTarget) &&
                        blockedOnAxis(boxes, cell, Direction::UP, groupOffTarget);
    boxes[cell] = kBox;
    if (result) offTarget = offTarget || groupOffTarget;
    return result;
}

bool Deadlocks::blockedOnAxis(BoxMap& boxes, Cell cell, Direction side, bool& offTarget) const {
    const Cell a = cell + offset(side);
    const Cell b = cell - offset(side);
    auto solid = [&](Cell c) { return level_.ground[c] == Ground::Wall || boxes[c] == kHeld; };
    if (solid(a) || solid(b)) return true;
    // Either push along this axis would put the box on a dead square.
    if (distances_.deadSquare(a) && distances_.deadSquare(b)) return true;
    if (boxes[a] == kBox && frozen(boxes, a, offTarget)) return true;
    if (boxes[b] == kBox && frozen(boxes, b, offTarget)) return true;
    return false;
}

}  // namespace puzzle
