#pragma once
// What the solver's searches share: limits of time and memory, the queue key, and the search
// space of a level (its distance tables, deadlock tests and the successors of a state).

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "puzzle/core/Corrals.h"
#include "puzzle/core/DeadlockTable.h"
#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/Level.h"
#include "puzzle/core/PushDistances.h"
#include "puzzle/core/Reach.h"
#include "puzzle/core/StateTable.h"

namespace puzzle::search {

using Clock = std::chrono::steady_clock;

// What stops a search besides its state budget: the solve's deadline and a memory limit.
struct Limits {
    Clock::time_point deadline = Clock::time_point::max();
    std::size_t memoryBytes = 0;  // 0 = no limit
    bool over(std::size_t bytes) const {
        return (memoryBytes != 0 && bytes > memoryBytes) || Clock::now() >= deadline;
    }
};
constexpr std::uint64_t kLimitCheckInterval = 1024;  // expansions between two looks at the limits (the first look comes at once)

constexpr std::uint8_t kClosed = 0x80;
constexpr int kManyBoxes = 9;            // from here on the greedy search goes first
constexpr int kExactEstimateBoxes = 63;  // above, the greedy search estimates by a greedy assignment
constexpr std::uint32_t kGoalEntry = 0xFFFFFFFEu;  // queue entry of the best win found
constexpr std::uint8_t kDirectionMask = 0x03;
constexpr int kMaxCost = 0xFFFF;

inline std::uint64_t queueKey(int f, int g, std::uint32_t index) {
    return (std::uint64_t(f) << 48) | (std::uint64_t(kMaxCost - g) << 32) | index;
}

// Everything both searches share: the level, its distance tables, the deadlock tests, and the
// successors of a state.
class SearchSpace {
public:
    explicit SearchSpace(const Level& level)
        : level_(level), distances_(level), deadlocks_(level, distances_), patterns_(level, deadlocks_), corrals_(level, deadlocks_),
          boxCount_(static_cast<int>(level.boxes.size())),
          targetCount_(static_cast<int>(level.targets().size())) {}

    const Level& level() const { return level_; }
    const Zobrist& zobrist() const { return zobrist_; }
    const PushDistances& distances() const { return distances_; }
    const Deadlocks& deadlocks() const { return deadlocks_; }
    const DeadlockTable& patterns() const { return patterns_; }
    int boxCount() const { return boxCount_; }
    int keySize() const { return boxCount_ + 1; }

    int bound(const std::uint8_t* boxes) const { return distances_.assignmentBound(boxes, boxCount_); }
    // What the greedy search steers by: the cheapest assignment for few boxes, a greedy one for
    // many, where the cheapest costs too much per state.
    // kUnreachable only when no assignment exists at all.
    int estimate(const std::uint8_t* boxes) const {
        if (boxCount_ <= kExactEstimateBoxes) return bound(boxes);
        const int greedy = distances_.greedyAssignment(boxes, boxCount_);
        return greedy < kUnreachable ? greedy : bound(boxes);
    }

    // The game is won when a push puts a box on a target and then every target holds a box.
    bool isWin(const std::uint8_t* boxes, Cell landing) const {
        if (!level_.isTarget(landing)) return false;
        int onTargets = 0;
        for (int i = 0; i < boxCount_; ++i) onTargets += level_.isTarget(boxes[i]) ? 1 : 0;
        return onTargets == targetCount_;
    }

    void fillBoxMap(const std::uint8_t* boxes, BoxMap& map) const {
        map.fill(0);
        for (int i = 0; i < boxCount_; ++i) map[boxes[i]] = 1;
    }

    struct Push {
        int boxIndex;
        Direction direction;
        Cell from;  // where the player stands to push
        Cell to;    // where the box goes
    };

    const Corrals& corrals() const { return corrals_; }

    // After a push along d onto `cell`: whether the box stands in a tunnel (walls on both sides
    // across d), not on a target, with a free cell of the tunnel ahead that is no dead square.
    // Such a box can only leave along the tunnel, and pushing it on at once loses no solution.
    // Only when every box is needed on a target (a spare box may stay in the tunnel for good).
    bool tunnelGoesOn(const BoxMap& map, Cell cell, Direction d) const {
        if (!deadlocks_.enabled() || level_.isTarget(cell)) return false;
        const Cell ahead = cell + offset(d);
        if (!level_.walkable(ahead) || map[ahead] || deadlocks_.deadSquare(ahead)) return false;
        return walledAcross(cell, d) && walledAcross(ahead, d);
    }
    bool walledAcross(Cell cell, Direction d) const {
        const int side = isHorizontal(d) ? kRows : 1;
        return level_.ground[cell - side] == Ground::Wall && level_.ground[cell + side] == Ground::Wall;
    }

    // Calls visit(push, nextBoxes) for every push that leads to no dead square, no frozen
    // box off a target and no dead pattern, and is in `only` when given. nextBoxes is sorted; map must hold the
    // boxes of `boxes` and is the same again afterwards.
    template <typename Visit>
    void forEachPush(const std::uint8_t* boxes, BoxMap& map, const Distances& reach, std::uint8_t* nextBoxes,
                     Visit&& visit, const PushMask* only = nullptr) const {
        for (int i = 0; i < boxCount_; ++i) {
            const Cell box = boxes[i];
            if (only && !(*only)[box]) continue;
            for (Direction d : kDirections) {
                const Cell from = box - offset(d);
                const Cell to = box + offset(d);
                if (only && !((*only)[box] & pushBit(d))) continue;
                if (reach[from] < 0 || !level_.walkable(to) || map[to] || deadlocks_.deadSquare(to)) continue;
                map[box] = 0;
                map[to] = 1;
                bool dead = deadlocks_.frozenDeadlock(map, to);
                if (!dead && level_.isTarget(to)) {
                    moveBox(boxes, i, to, nextBoxes);
                    dead = deadlocks_.frozenClosesTargets(map, to, nextBoxes, boxCount_);
                }
                if (!dead) dead = patterns_.dead(map, to, box);
                map[to] = 0;
                map[box] = 1;
                if (dead) continue;
                moveBox(boxes, i, to, nextBoxes);
                visit(Push{i, d, from, to}, static_cast<const std::uint8_t*>(nextBoxes));
            }
        }
    }

    // Copies boxes with box i moved to `to`, keeping the order.
    void moveBox(const std::uint8_t* boxes, int i, Cell to, std::uint8_t* out) const {
        int w = 0;
        bool placed = false;
        for (int j = 0; j < boxCount_; ++j) {
            if (j == i) continue;
            if (!placed && to < boxes[j]) {
                out[w++] = static_cast<std::uint8_t>(to);
                placed = true;
            }
            out[w++] = boxes[j];
        }
        if (!placed) out[w++] = static_cast<std::uint8_t>(to);
    }

private:
    const Level& level_;
    PushDistances distances_;
    Deadlocks deadlocks_;
    DeadlockTable patterns_;
    Corrals corrals_;
    Zobrist zobrist_;
    int boxCount_;
    int targetCount_;
};

}  // namespace puzzle::search
