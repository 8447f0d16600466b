#include "puzzle/core/DeadlockTable.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "puzzle/core/Reach.h"

namespace puzzle {

namespace {

// The cells up to two lines and rows away, nearest first: the four beside, the four across
// the corners, then the ring two cells out.
constexpr std::array<int, 24> kAround = {
    -kRows,     kRows,      -1,         1,          -kRows - 1,     -kRows + 1,     kRows - 1,     kRows + 1,
    -2 * kRows, 2 * kRows,  -2,         2,          -2 * kRows - 1, -2 * kRows + 1, 2 * kRows - 1, 2 * kRows + 1,
    -kRows - 2, -kRows + 2, kRows - 2,  kRows + 2,  -2 * kRows - 2, -2 * kRows + 2, 2 * kRows - 2, 2 * kRows + 2};

int cellsApart(Cell a, Cell b) { return std::max(std::abs(lineOf(a) - lineOf(b)), std::abs(rowOf(a) - rowOf(b))); }

struct Node {
    std::array<std::uint8_t, DeadlockTable::kMaxBoxes> boxes{};
    int count = 0;
    Cell player = 0;
};

// Insertion sort of the first `count` cells (a library sort over a run of unknown length up
// to eight makes the compiler warn of writes past the array).
void sortCells(std::array<std::uint8_t, DeadlockTable::kMaxBoxes>& cells, int count) {
    for (int i = 1; i < count && i < DeadlockTable::kMaxBoxes; ++i)
        for (int j = i; j > 0 && cells[j - 1] > cells[j]; --j) std::swap(cells[j - 1], cells[j]);
}

std::uint64_t packed(const std::uint8_t* boxes, int count) {
    std::uint64_t key = 0;
    for (int i = 0; i < count && i < DeadlockTable::kMaxBoxes; ++i) key = key << 8 | boxes[i];
    return key;
}

// A position of a pattern's search: its boxes and the player's area (by its smallest cell).
struct Seen {
    std::uint64_t boxes;
    std::uint32_t rest;
    bool operator==(const Seen&) const = default;
};
struct SeenHash {
    std::size_t operator()(const Seen& seen) const { return seen.boxes * 0x9E3779B97F4A7C15ull ^ seen.rest; }
};

}  // namespace

bool DeadlockTable::dead(const BoxMap& boxes, Cell cell, Cell player) const {
    if (!enabled() || !boxes[cell]) return false;
    std::array<Cell, kMaxBoxes> cells{};
    int count = 0;
    cells[count++] = cell;
    const std::size_t near = limits_.around >= 2 ? kAround.size() : 8;
    const int most = std::min(limits_.boxes, kMaxBoxes);
    for (std::size_t i = 0; i < near && count < most; ++i) {
        const Cell next = cell + kAround[i];
        if (next >= 0 && next < kCells && boxes[next]) cells[count++] = next;
    }
    if (count < 2) return false;
    if (lookUp(cells.data(), count, cell, player)) return true;
    // A box beside the pair that is free to go may cost the pair's search its budget.
    for (int i = 1; limits_.pairs && count > 2 && i < count; ++i) {
        const std::array<Cell, 2> pair = {cell, cells[i]};
        if (lookUp(pair.data(), 2, cell, player)) return true;
    }
    return false;
}

bool DeadlockTable::positionDead(const Level& position) const {
    if (!enabled()) return false;
    BoxMap map{};
    for (Cell box : position.boxes) map[box] = 1;
    for (Cell box : position.boxes)
        if (dead(map, box, position.player)) return true;
    return false;
}

bool DeadlockTable::lookUp(const Cell* cells, int count, Cell centre, Cell player) const {
    std::array<std::uint8_t, kMaxBoxes> sorted{};
    bool work = false;
    for (int i = 0; i < count; ++i) {
        sorted[i] = static_cast<std::uint8_t>(cells[i]);
        work = work || !level_.isTarget(cells[i]);
    }
    if (!work) return false;
    sortCells(sorted, count);
    // The centre belongs to the key: it bounds how far the search follows a box.
    const Key key{packed(sorted.data(), count), static_cast<std::uint64_t>(count) << 16 |
                                                    static_cast<std::uint64_t>(player) << 8 |
                                                    static_cast<std::uint64_t>(centre)};
    const auto found = known_.find(key);
    if (found != known_.end()) return found->second;
    const bool isDead = proveDead(cells, count, centre, player);
    known_.emplace(key, isDead);
    return isDead;
}

bool DeadlockTable::proveDead(const Cell* cells, int count, Cell centre, Cell player) const {
    Node start;
    start.count = count;
    for (int i = 0; i < count; ++i) start.boxes[i] = static_cast<std::uint8_t>(cells[i]);
    sortCells(start.boxes, count);
    start.player = player;
    std::vector<Node> stack = {start};
    std::unordered_set<Seen, SeenHash> seen;
    BoxMap map{};
    Distances reach;
    auto clear = [&](const Node& node) {
        for (int i = 0; i < node.count; ++i) map[node.boxes[i]] = 0;
    };
    while (!stack.empty()) {
        const Node node = stack.back();
        stack.pop_back();
        for (int i = 0; i < node.count; ++i) map[node.boxes[i]] = 1;
        const Cell area = walkDistances(level_, map, node.player, reach);
        if (!seen.insert(Seen{packed(node.boxes.data(), node.count),
                              static_cast<std::uint32_t>(node.count << 8 | area)}).second) {
            clear(node);
            continue;
        }
        if (static_cast<int>(seen.size()) > limits_.states) {
            clear(node);
            return false;
        }
        for (int i = 0; i < node.count; ++i) {
            const Cell box = node.boxes[i];
            for (Direction d : kDirections) {
                const Cell from = box - offset(d);
                const Cell to = box + offset(d);
                if (reach[from] < 0 || !level_.walkable(to) || map[to] || deadlocks_.deadSquare(to)) continue;
                map[box] = 0;
                map[to] = 1;
                const bool frozen = deadlocks_.frozenDeadlock(map, to);
                map[to] = 0;
                map[box] = 1;
                if (frozen) continue;
                Node next = node;
                next.player = box;
                next.boxes[i] = static_cast<std::uint8_t>(to);
                if (cellsApart(to, centre) > limits_.range) {
                    // Far enough to be out of the pattern's way: off the board.
                    for (int j = i; j + 1 < next.count && j + 1 < kMaxBoxes; ++j) next.boxes[j] = next.boxes[j + 1];
                    --next.count;
                }
                bool done = true;
                for (int j = 0; j < next.count; ++j) done = done && level_.isTarget(next.boxes[j]);
                if (done) {
                    clear(node);
                    return false;
                }
                sortCells(next.boxes, next.count);
                stack.push_back(next);
            }
        }
        clear(node);
    }
    return true;
}

}  // namespace puzzle
