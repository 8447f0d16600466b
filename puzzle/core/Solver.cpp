#include "puzzle/core/Solver.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/PushDistances.h"
#include "puzzle/core/Reach.h"
#include "puzzle/core/StateTable.h"

namespace puzzle {

const char* statusName(SolveStatus status) {
    switch (status) {
        case SolveStatus::Optimal: return "optimal";
        case SolveStatus::Solved: return "solved";
        case SolveStatus::Unsolvable: return "unsolvable";
        case SolveStatus::GaveUp: return "gave up";
        case SolveStatus::Invalid: return "invalid";
    }
    return "?";
}

namespace {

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
constexpr int kExactEstimateBoxes = 12;  // above, the greedy search estimates by a greedy assignment
constexpr std::uint32_t kGoalEntry = 0xFFFFFFFEu;  // queue entry of the best win found
constexpr std::uint8_t kDirectionMask = 0x03;
constexpr int kMaxCost = 0xFFFF;

std::uint64_t queueKey(int f, int g, std::uint32_t index) {
    return (std::uint64_t(f) << 48) | (std::uint64_t(kMaxCost - g) << 32) | index;
}

// Everything both searches share: the level, its distance tables, the deadlock tests, and the
// successors of a state.
class SearchSpace {
public:
    explicit SearchSpace(const Level& level)
        : level_(level), distances_(level), deadlocks_(level, distances_),
          boxCount_(static_cast<int>(level.boxes.size())),
          targetCount_(static_cast<int>(level.targets().size())) {}

    const Level& level() const { return level_; }
    const Zobrist& zobrist() const { return zobrist_; }
    const PushDistances& distances() const { return distances_; }
    const Deadlocks& deadlocks() const { return deadlocks_; }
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

    // Calls visit(push, nextBoxes) for every push that leads to no dead square and no frozen
    // box off a target. nextBoxes is sorted; map must hold the boxes of `boxes` and is the same
    // again afterwards.
    template <typename Visit>
    void forEachPush(const std::uint8_t* boxes, BoxMap& map, const Distances& reach, std::uint8_t* nextBoxes,
                     Visit&& visit) const {
        for (int i = 0; i < boxCount_; ++i) {
            const Cell box = boxes[i];
            for (Direction d : kDirections) {
                const Cell from = box - offset(d);
                const Cell to = box + offset(d);
                if (reach[from] < 0 || !level_.walkable(to) || map[to] || deadlocks_.deadSquare(to)) continue;
                map[box] = 0;
                map[to] = 1;
                bool dead = deadlocks_.frozenDeadlock(map, to);
                if (!dead && level_.isTarget(to)) {
                    moveBox(boxes, i, to, nextBoxes);
                    dead = deadlocks_.frozenClosesTargets(map, to, nextBoxes, boxCount_);
                }
                map[to] = 0;
                map[box] = 1;
                if (dead) continue;
                moveBox(boxes, i, to, nextBoxes);
                visit(Push{i, d, from, to}, static_cast<const std::uint8_t*>(nextBoxes));
            }
        }
    }

private:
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

    const Level& level_;
    PushDistances distances_;
    Deadlocks deadlocks_;
    Zobrist zobrist_;
    int boxCount_;
    int targetCount_;
};

class MoveOptimalSearch {
public:
    // upperBound: only solutions with fewer moves are looked for; when none is found the
    // search ends Unsolvable, which proves that no solution is shorter than the bound.
    MoveOptimalSearch(const SearchSpace& space, std::uint64_t maxStates, const Limits& limits,
                      int upperBound = kMaxCost + 1)
        : space_(space), maxStates_(maxStates), limits_(limits), upperBound_(upperBound),
          table_(space.keySize()) {
        goalCost_ = std::min(upperBound, kMaxCost + 1);
    }

    // Puts the start into the queue; false, with the result filled in, when the start is
    // already hopeless.
    bool begin(SolveResult& result) {
        const Level& level = space_.level();
        const int k = space_.boxCount();
        std::vector<std::uint8_t> root(space_.keySize());
        for (int i = 0; i < k; ++i) root[i] = static_cast<std::uint8_t>(level.boxes[i]);
        root[k] = static_cast<std::uint8_t>(level.player);
        if (space_.bound(root.data()) >= kUnreachable) {
            result.status = SolveStatus::Unsolvable;
            result.message = "a box can reach no target";
            return false;
        }
        add(root.data(), space_.zobrist().hash(root.data(), k, level.player), 0, StateTable::kNone, 0);
        current_.resize(space_.keySize());
        next_.resize(space_.keySize());
        return true;
    }

    // Expands at most `expansions` states; true once the search has ended and filled in the
    // result.
    bool advance(std::uint64_t expansions, SolveResult& result) {
        const Level& level = space_.level();
        const int k = space_.boxCount();
        for (std::uint64_t done = 0; done < expansions;) {
            if (queue_.empty()) {
                record(result);
                result.status = SolveStatus::Unsolvable;
                result.lowerBound = std::min(upperBound_, kMaxCost);
                result.message = upperBound_ <= kMaxCost ? "no solution is shorter than the bound"
                                                         : "every reachable state was searched";
                return true;
            }
            std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
            const std::uint64_t entry = queue_.back();
            queue_.pop_back();
            const auto index = static_cast<std::uint32_t>(entry & 0xFFFFFFFFu);
            const int g = kMaxCost - static_cast<int>((entry >> 32) & 0xFFFF);
            if (index == kGoalEntry) {
                if (g != goalCost_) continue;
                finish(result, SolveStatus::Optimal);
                result.lowerBound = g;
                return true;
            }
            if ((info_[index] & kClosed) || g != cost_[index]) continue;
            info_[index] |= kClosed;
            ++expanded_;
            ++done;

            std::copy_n(table_.key(index), space_.keySize(), current_.begin());
            const Cell player = current_[k];
            const std::uint64_t hash = table_.hash(index);
            space_.fillBoxMap(current_.data(), map_);
            walkDistances(level, map_, player, reach_);
            space_.forEachPush(current_.data(), map_, reach_, next_.data(),
                               [&](const SearchSpace::Push& push, const std::uint8_t* boxes) {
                                   const Cell box = current_[push.boxIndex];
                                   const int nextCost = g + reach_[push.from] + 1;
                                   // A win ends the game, so it is kept apart from the states:
                                   // its boxes and player may equal those of a state that is
                                   // not won, such as the start.
                                   if (space_.isWin(boxes, push.to)) {
                                       if (nextCost < goalCost_) {
                                           goalCost_ = nextCost;
                                           goalParent_ = index;
                                           goalPush_ = PushStep{box, push.direction};
                                           queue_.push_back(queueKey(nextCost, nextCost, kGoalEntry));
                                           std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
                                       }
                                       return;
                                   }
                                   next_[k] = static_cast<std::uint8_t>(box);
                                   const std::uint64_t nextHash = hash ^ space_.zobrist().box(box) ^
                                                                  space_.zobrist().box(push.to) ^
                                                                  space_.zobrist().player(player) ^
                                                                  space_.zobrist().player(box);
                                   add(next_.data(), nextHash, nextCost, index,
                                       static_cast<std::uint8_t>(push.direction));
                               });
            const bool limited = expanded_ % kLimitCheckInterval == 1 && limits_.over(memoryBytes());
            if (table_.size() >= maxStates_ || limited) {
                result.lowerBound = queue_.empty() ? 0 : static_cast<int>(queue_.front() >> 48);
                result.lowerBound = std::min(result.lowerBound, upperBound_);
                if (goalParent_ != StateTable::kNone) {
                    finish(result, SolveStatus::Solved);
                    result.message = "state budget reached; the solution is not proven optimal";
                } else {
                    record(result);
                    result.status = SolveStatus::GaveUp;
                    result.message = limited ? std::string("time or memory limit reached")
                                             : "state budget of " + std::to_string(maxStates_) + " states reached";
                }
                return true;
            }
        }
        return false;
    }

    SolveResult run() {
        SolveResult result;
        if (!begin(result)) return result;
        while (!advance(maxStates_, result)) {
        }
        return result;
    }

    // The pushes of the solution found.
    const std::vector<PushStep>& pushes() const { return pushes_; }

private:
    // Adds or improves a state; returns its index when it was added or improved. The bound
    // is computed once per state, when it is first seen; a state that no assignment can solve
    // is kept closed so that it is never looked at again.
    std::uint32_t add(const std::uint8_t* key, std::uint64_t hash, int cost, std::uint32_t parent,
                      std::uint8_t direction) {
        const StateTable::Insertion insertion = table_.insert(key, hash);
        const std::uint32_t index = insertion.index;
        if (insertion.inserted) {
            const int bound = space_.bound(key);
            const bool dead = bound >= kUnreachable || cost + bound > kMaxCost || cost + bound >= upperBound_;
            cost_.push_back(static_cast<std::uint16_t>(std::min(cost, kMaxCost)));
            bound_.push_back(static_cast<std::uint16_t>(dead ? 0 : bound));
            parent_.push_back(parent);
            info_.push_back(static_cast<std::uint8_t>(direction | (dead ? kClosed : 0)));
            if (dead) return StateTable::kNone;
        } else {
            if ((info_[index] & kClosed) || cost >= cost_[index] || cost + bound_[index] >= upperBound_)
                return StateTable::kNone;
            cost_[index] = static_cast<std::uint16_t>(cost);
            parent_[index] = parent;
            info_[index] = static_cast<std::uint8_t>((info_[index] & ~kDirectionMask) | direction);
        }
        queue_.push_back(queueKey(cost + bound_[index], cost, index));
        std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
        peakQueue_ = std::max(peakQueue_, queue_.capacity());
        return index;
    }

    std::size_t memoryBytes() const {
        return table_.memoryBytes() + cost_.capacity() * 2 + bound_.capacity() * 2 + parent_.capacity() * 4 +
               info_.capacity() + peakQueue_ * 8;
    }

    void record(SolveResult& result) const {
        result.statesExpanded = expanded_;
        result.statesStored = table_.size();
        result.memoryBytes = memoryBytes();
    }

    void finish(SolveResult& result, SolveStatus status) {
        pushes_ = {goalPush_};
        const int k = space_.boxCount();
        for (std::uint32_t index = goalParent_; parent_[index] != StateTable::kNone; index = parent_[index]) {
            const auto direction = static_cast<Direction>(info_[index] & kDirectionMask);
            pushes_.push_back(PushStep{table_.key(index)[k], direction});
        }
        std::reverse(pushes_.begin(), pushes_.end());
        result.moves = movesOfPushes(space_.level(), pushes_);
        result.pushes = static_cast<int>(pushes_.size());
        result.status = status;
        record(result);
    }

    const SearchSpace& space_;
    std::uint64_t maxStates_;
    const Limits& limits_;
    int upperBound_;
    std::vector<PushStep> pushes_;
    StateTable table_;
    std::vector<std::uint16_t> cost_;
    std::vector<std::uint16_t> bound_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint8_t> info_;
    std::vector<std::uint64_t> queue_;
    std::size_t peakQueue_ = 0;
    std::uint64_t expanded_ = 0;
    int goalCost_ = kMaxCost + 1;
    std::uint32_t goalParent_ = StateTable::kNone;
    PushStep goalPush_{};
    // Working state of the expansion, kept between calls to advance.
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> next_;
    BoxMap map_{};
    Distances reach_{};
};

// Greedy best-first search over box configurations with the player's area normalised: finds
// some solution where the optimal search ran out of budget. Having searched every reachable
// configuration without a win proves that there is none.
class AnySolutionSearch {
public:
    enum class Outcome { Searching, Found, Exhausted, OutOfBudget };

    AnySolutionSearch(const SearchSpace& space, std::uint64_t maxStates, const Limits& limits)
        : space_(space), maxStates_(maxStates), limits_(limits), table_(space.keySize()) {
        const Level& level = space_.level();
        const int k = space_.boxCount();
        std::vector<std::uint8_t> key(space_.keySize());
        for (int i = 0; i < k; ++i) key[i] = static_cast<std::uint8_t>(level.boxes[i]);
        space_.fillBoxMap(key.data(), map_);
        key[k] = static_cast<std::uint8_t>(walkDistances(level, map_, level.player, reach_));
        table_.insert(key.data(), space_.zobrist().hash(key.data(), k, key[k]));
        players_.push_back(static_cast<std::uint8_t>(level.player));
        parent_.push_back(StateTable::kNone);
        direction_.push_back(0);
        queue_.push_back(queueKey(score(key.data(), space_.estimate(key.data())), 0, 0));
        current_.resize(space_.keySize());
        next_.resize(space_.keySize());
    }

    bool run(std::vector<PushStep>& pushes) {
        Outcome outcome = Outcome::Searching;
        while (outcome == Outcome::Searching) outcome = advance(maxStates_, pushes);
        return outcome == Outcome::Found;
    }

    // Expands at most `expansions` configurations; once a solution is found its pushes are
    // put into `pushes`.
    Outcome advance(std::uint64_t expansions, std::vector<PushStep>& pushes) {
        const Level& level = space_.level();
        const int k = space_.boxCount();
        for (std::uint64_t done = 0; done < expansions; ++done) {
            if (queue_.empty()) return Outcome::Exhausted;
            if (table_.size() >= maxStates_) return Outcome::OutOfBudget;
            if (expanded_++ % kLimitCheckInterval == 0 && limits_.over(memoryBytes())) return Outcome::OutOfBudget;
            std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
            const std::uint64_t entry = queue_.back();
            queue_.pop_back();
            const auto index = static_cast<std::uint32_t>(entry & 0xFFFFFFFFu);
            const int depth = kMaxCost - static_cast<int>((entry >> 32) & 0xFFFF);
            std::copy_n(table_.key(index), space_.keySize(), current_.begin());
            space_.fillBoxMap(current_.data(), map_);
            walkDistances(level, map_, players_[index], reach_);
            bool found = false;
            std::uint32_t winParent = 0;
            PushStep winPush{};
            space_.forEachPush(current_.data(), map_, reach_, next_.data(),
                               [&](const SearchSpace::Push& push, const std::uint8_t* boxes) {
                                   if (found) return;
                                   const Cell box = current_[push.boxIndex];
                                   if (space_.isWin(boxes, push.to)) {
                                       found = true;
                                       winParent = index;
                                       winPush = PushStep{box, push.direction};
                                       return;
                                   }
                                   BoxMap nextMap = map_;
                                   nextMap[box] = 0;
                                   nextMap[push.to] = 1;
                                   Distances nextReach;
                                   next_[k] = static_cast<std::uint8_t>(walkDistances(level, nextMap, box, nextReach));
                                   const auto insertion = table_.insert(next_.data(),
                                                                        space_.zobrist().hash(boxes, k, next_[k]));
                                   if (!insertion.inserted) return;
                                   players_.push_back(static_cast<std::uint8_t>(box));
                                   parent_.push_back(index);
                                   direction_.push_back(static_cast<std::uint8_t>(push.direction));
                                   const int bound = space_.estimate(boxes);
                                   if (bound >= kUnreachable) return;
                                   queue_.push_back(queueKey(score(boxes, bound), std::min(depth + 1, kMaxCost),
                                                             insertion.index));
                                   std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
                               });
            if (found) {
                pushes.push_back(winPush);
                for (std::uint32_t i = winParent; parent_[i] != StateTable::kNone; i = parent_[i])
                    pushes.push_back(PushStep{players_[i], static_cast<Direction>(direction_[i])});
                std::reverse(pushes.begin(), pushes.end());
                return Outcome::Found;
            }
        }
        return Outcome::Searching;
    }

    std::uint32_t states() const { return table_.size(); }
    std::size_t memoryBytes() const {
        return table_.memoryBytes() + players_.capacity() + parent_.capacity() * 4 + direction_.capacity() +
               queue_.capacity() * 8;
    }

private:
    // Progress of a configuration, smaller is better: the pushes the assignment still needs,
    // and boxes off targets counted again, so that a box put away is worth more than a box
    // brought nearer.
    int score(const std::uint8_t* boxes, int bound) const {
        int off = 0;
        for (int i = 0; i < space_.boxCount(); ++i) off += space_.level().isTarget(boxes[i]) ? 0 : 1;
        return std::min(bound + 2 * off, kMaxCost);
    }

    const SearchSpace& space_;
    std::uint64_t maxStates_;
    const Limits& limits_;
    std::uint64_t expanded_ = 0;
    StateTable table_;
    std::vector<std::uint8_t> players_;  // the player's real cell after the push
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint8_t> direction_;
    std::vector<std::uint64_t> queue_;
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> next_;
    BoxMap map_{};
    Distances reach_{};
};

}  // namespace

std::vector<PushStep> pushesOfMoves(const Level& level, const std::string& moves) {
    BoxMap map{};
    for (Cell box : level.boxes) map[box] = 1;
    Cell player = level.player;
    std::vector<PushStep> pushes;
    for (char c : moves) {
        MoveLetter letter{};
        if (!parseMoveLetter(c, letter)) return {};
        const Cell next = player + offset(letter.direction);
        if (!level.walkable(next)) return {};
        if (map[next]) {
            const Cell to = next + offset(letter.direction);
            if (!letter.push || !level.walkable(to) || map[to]) return {};
            map[next] = 0;
            map[to] = 1;
            pushes.push_back(PushStep{next, letter.direction});
        } else if (letter.push) {
            return {};
        }
        player = next;
    }
    return pushes;
}

std::string movesOfPushes(const Level& level, const std::vector<PushStep>& pushes) {
    BoxMap map{};
    for (Cell box : level.boxes) map[box] = 1;
    const int targets = static_cast<int>(level.targets().size());
    int onTargets = level.boxesOnTargets();
    Cell player = level.player;
    std::string moves;
    for (const PushStep& push : pushes) {
        const Cell to = push.boxCell + offset(push.direction);
        if (!map[push.boxCell] || !level.walkable(to) || map[to]) return {};
        if (!appendWalk(level, map, player, push.boxCell - offset(push.direction), moves)) return {};
        moves += pushLetter(push.direction);
        map[push.boxCell] = 0;
        map[to] = 1;
        player = push.boxCell;
        onTargets += (level.isTarget(to) ? 1 : 0) - (level.isTarget(push.boxCell) ? 1 : 0);
        if (level.isTarget(to) && onTargets == targets) return moves;
    }
    return {};
}

namespace {

// Box by box: take a box off the targets and route it alone, the other boxes standing still,
// onto a free target, the targets with the fewest open sides first (corners and dead ends fill
// before the targets in front of them), never onto one where it would freeze and close other
// targets off. Fast on roomy levels of many boxes; gives up where no box can be routed.
class BoxByBox {
public:
    BoxByBox(const SearchSpace& space, const Deadlocks& deadlocks, const Limits& limits)
        : space_(space), deadlocks_(deadlocks), limits_(limits) {}

    bool run(std::vector<PushStep>& pushes) {
        const Level& level = space_.level();
        BoxMap map{};
        for (Cell box : level.boxes) map[box] = 1;
        Cell player = level.player;
        const int k = space_.boxCount();
        for (int round = 0; round < 4 * k && !limits_.over(0); ++round) {
            std::vector<Cell> freeTargets, loose;
            for (Cell cell = 0; cell < kCells; ++cell) {
                if (level.isTarget(cell) && !map[cell]) freeTargets.push_back(cell);
                if (map[cell] && !level.isTarget(cell)) loose.push_back(cell);
            }
            if (freeTargets.empty()) break;
            auto openSides = [&](Cell cell) {
                int open = 0;
                for (Direction d : kDirections) open += level.walkable(cell + offset(d)) && !map[cell + offset(d)] ? 1 : 0;
                return open;
            };
            std::stable_sort(freeTargets.begin(), freeTargets.end(),
                             [&](Cell a, Cell b) { return openSides(a) < openSides(b); });
            bool moved = false;
            for (Cell target : freeTargets) {
                // Nearest boxes first.
                std::vector<std::pair<int, Cell>> byDistance;
                const int t = targetIndex(target);
                for (Cell box : loose) {
                    const int d = space_.distances().distance(t, box);
                    if (d < kUnreachable) byDistance.push_back({d, box});
                }
                std::sort(byDistance.begin(), byDistance.end());
                for (const auto& [distance, box] : byDistance) {
                    std::vector<PushStep> route;
                    if (!routeBox(map, player, box, target, route)) continue;
                    // The box on its target must not freeze there and close others off.
                    map[box] = 0;
                    map[target] = 1;
                    std::vector<std::uint8_t> list;
                    for (Cell c = 0; c < kCells; ++c)
                        if (map[c]) list.push_back(static_cast<std::uint8_t>(c));
                    const bool closes = deadlocks_.frozenClosesTargets(map, target, list.data(), k);
                    if (closes) {
                        map[target] = 0;
                        map[box] = 1;
                        continue;
                    }
                    pushes.insert(pushes.end(), route.begin(), route.end());
                    player = route.back().boxCell;
                    moved = true;
                    break;
                }
                if (moved) break;
            }
            if (!moved) {
                reached_ = level;
                reached_.boxes.clear();
                for (Cell cell = 0; cell < kCells; ++cell)
                    if (map[cell]) reached_.boxes.push_back(cell);
                reached_.player = player;
                return false;
            }
        }
        return !movesOfPushes(level, pushes).empty();
    }

    // Where the boxes stood when no box could be routed any more.
    const Level& reached() const { return reached_; }

private:
    int targetIndex(Cell target) const {
        const auto& targets = space_.distances().targets();
        return static_cast<int>(std::find(targets.begin(), targets.end(), target) - targets.begin());
    }

    // Breadth first over (box cell, player cell after the push) with every other box still.
    bool routeBox(const BoxMap& boxes, Cell player, Cell box, Cell target, std::vector<PushStep>& route) const {
        const Level& level = space_.level();
        BoxMap map = boxes;
        map[box] = 0;
        struct Node {
            Cell box, player;
            int parent;
            Direction direction;
        };
        std::vector<Node> nodes = {{box, player, -1, Direction::DOWN}};
        std::vector<std::uint8_t> seen(kCells * kCells / 8 + 1, 0);
        auto mark = [&](Cell b, Cell p) {
            const std::size_t bit = static_cast<std::size_t>(b) * kCells + static_cast<std::size_t>(p);
            const bool was = seen[bit / 8] & (1u << (bit % 8));
            seen[bit / 8] = static_cast<std::uint8_t>(seen[bit / 8] | (1u << (bit % 8)));
            return was;
        };
        mark(box, player);
        Distances reach;
        for (std::size_t head = 0; head < nodes.size(); ++head) {
            const Node node = nodes[head];
            map[node.box] = 1;
            walkDistances(level, map, node.player, reach);
            map[node.box] = 0;
            for (Direction d : kDirections) {
                const Cell from = node.box - offset(d);
                const Cell to = node.box + offset(d);
                if (reach[from] < 0 || !level.walkable(to) || map[to] || deadlocks_.deadSquare(to)) continue;
                if (mark(to, node.box)) continue;
                nodes.push_back({to, node.box, static_cast<int>(head), d});
                if (to != target) continue;
                for (int i = static_cast<int>(nodes.size()) - 1; nodes[static_cast<std::size_t>(i)].parent >= 0;
                     i = nodes[static_cast<std::size_t>(i)].parent) {
                    const Node& step = nodes[static_cast<std::size_t>(i)];
                    route.push_back(PushStep{step.box - offset(step.direction), step.direction});
                }
                std::reverse(route.begin(), route.end());
                return true;
            }
        }
        return false;
    }

    const SearchSpace& space_;
    const Deadlocks& deadlocks_;
    const Limits& limits_;
    Level reached_;
};

// Shortens a solution window by window (see Solver.h). Returns true when it got shorter.
class WindowImprover {
public:
    WindowImprover(const Level& level, const Limits& limits, std::uint64_t windowStates, std::uint64_t totalStates)
        : level_(level), limits_(limits), windowStates_(windowStates), totalStates_(totalStates) {}

    bool improve(std::vector<PushStep>& pushes, std::string& moves) {
        bool improved = false;
        static const int kSizes[] = {3, 6, 10, 16, 24, 40};
        for (bool round = true; round && !spent();) {
            round = false;
            for (int size : kSizes) {
                for (std::size_t first = 0; first < pushes.size() && !spent();
                     first += static_cast<std::size_t>(std::max(1, size / 2))) {
                    const std::size_t last = std::min(pushes.size(), first + static_cast<std::size_t>(size));
                    if (tryWindow(pushes, moves, first, last)) round = improved = true;
                }
                if (static_cast<std::size_t>(size) >= pushes.size()) break;
            }
        }
        return improved;
    }

private:
    bool spent() const { return limits_.over(0) || (totalStates_ != 0 && used_ >= totalStates_); }

    // Replaces pushes [first, last) by a move-optimal way to the same boxes.
    bool tryWindow(std::vector<PushStep>& pushes, std::string& moves, std::size_t first, std::size_t last) {
        // Replay to the window, following every box by its number.
        std::array<int, kCells> id;
        id.fill(-1);
        std::vector<Cell> at(level_.boxes.begin(), level_.boxes.end());
        for (std::size_t i = 0; i < at.size(); ++i) id[at[i]] = static_cast<int>(i);
        Cell player = level_.player;
        std::size_t windowStartMove = 0, windowEndMove = 0;
        for (std::size_t m = 0, push = 0; m < moves.size(); ++m) {
            if (moves[m] < 'A' || moves[m] > 'Z') continue;
            ++push;
            if (push == first) windowStartMove = m + 1;
            if (push == last) windowEndMove = m + 1;
        }
        auto apply = [&](const PushStep& step) {
            const Cell to = step.boxCell + offset(step.direction);
            const int box = id[step.boxCell];
            id[step.boxCell] = -1;
            id[to] = box;
            at[static_cast<std::size_t>(box)] = to;
        };
        for (std::size_t i = 0; i < first; ++i) {
            apply(pushes[i]);
            player = pushes[i].boxCell;
        }
        const std::vector<Cell> start = at;
        std::vector<bool> moving(at.size(), false);
        for (std::size_t i = first; i < last; ++i) {
            moving[static_cast<std::size_t>(id[pushes[i].boxCell])] = true;
            apply(pushes[i]);
        }
        Level window;
        window.ground = level_.ground;
        for (Cell cell = 0; cell < kCells; ++cell)
            if (window.ground[cell] == Ground::Target) window.ground[cell] = Ground::Floor;
        std::vector<Cell> goals;
        for (std::size_t b = 0; b < at.size(); ++b) {
            if (!moving[b]) {
                window.ground[start[b]] = Ground::Wall;
                continue;
            }
            window.boxes.push_back(start[b]);
            goals.push_back(at[b]);
        }
        for (Cell goal : goals) window.ground[goal] = Ground::Target;
        std::sort(window.boxes.begin(), window.boxes.end());
        std::sort(goals.begin(), goals.end());
        window.player = player;

        std::vector<PushStep> replacement;
        if (window.boxes != goals) {
            const int windowMoves = static_cast<int>(windowEndMove - windowStartMove);
            const SearchSpace space(window);
            MoveOptimalSearch search(space, windowStates_, limits_, windowMoves + 1);
            const SolveResult result = search.run();
            used_ += result.statesStored;
            if (!result.solved()) return false;
            replacement = search.pushes();
        }
        std::vector<PushStep> spliced(pushes.begin(), pushes.begin() + static_cast<std::ptrdiff_t>(first));
        spliced.insert(spliced.end(), replacement.begin(), replacement.end());
        spliced.insert(spliced.end(), pushes.begin() + static_cast<std::ptrdiff_t>(last), pushes.end());
        std::string shorter = movesOfPushes(level_, spliced);
        if (shorter.empty() || shorter.size() >= moves.size()) return false;
        pushes = pushesOfMoves(level_, shorter);
        moves = std::move(shorter);
        return true;
    }

    const Level& level_;
    const Limits& limits_;
    std::uint64_t windowStates_;
    std::uint64_t totalStates_;
    std::uint64_t used_ = 0;
};

Limits limitsOf(const SolverOptions& options, Clock::time_point start, double share) {
    Limits limits;
    limits.memoryBytes = options.maxMemoryBytes;
    if (options.maxSeconds > 0)
        limits.deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.maxSeconds * share));
    return limits;
}

}  // namespace

SolveResult solveFrom(const Level& level, const std::string& knownMoves, const SolverOptions& options) {
    const Clock::time_point start = Clock::now();
    SolveResult result;
    if (auto fault = checkConditions(level)) {
        result.status = SolveStatus::Invalid;
        result.message = fault->message;
        return result;
    }
    const SearchSpace space(level);
    std::vector<PushStep> best;
    std::string bestMoves;
    if (!knownMoves.empty()) {
        best = pushesOfMoves(level, knownMoves);
        bestMoves = movesOfPushes(level, best);
        if (bestMoves.empty() || bestMoves.size() > knownMoves.size()) {
            best.clear();
            bestMoves.clear();
        }
    }
    // With many boxes and nothing known, some solution comes first: it bounds the A* search,
    // which then only proves a lower bound or finds a shorter one.
    const bool greedyFirst = bestMoves.empty() && options.findAnyOnGiveUp && space.boxCount() >= kManyBoxes;
    Limits greedyLimits = limitsOf(options, start, greedyFirst ? 0.6 : 1.0);
    std::optional<AnySolutionSearch> any;
    bool provenUnsolvable = false, byGreedy = false, byBoxes = false;
    std::uint32_t greedyStates = 0;
    auto greedy = [&] {
        if (!any) any.emplace(space, options.fallbackStates, greedyLimits);
        std::vector<PushStep> pushes;
        AnySolutionSearch::Outcome outcome = AnySolutionSearch::Outcome::Searching;
        while (outcome == AnySolutionSearch::Outcome::Searching) outcome = any->advance(options.fallbackStates, pushes);
        result.memoryBytes = std::max(result.memoryBytes, any->memoryBytes());
        greedyStates = any->states();
        if (outcome == AnySolutionSearch::Outcome::Exhausted) provenUnsolvable = true;
        if (outcome != AnySolutionSearch::Outcome::Found) return;
        best = pushes;
        bestMoves = movesOfPushes(level, best);
        byGreedy = true;
    };
    if (greedyFirst) {
        // Box by box, and the greedy search from where that gets stuck, take half of the time
        // the greedy search from the start has.
        const Limits boxLimits = limitsOf(options, start, 0.3);
        BoxByBox boxByBox(space, space.deadlocks(), boxLimits);
        std::vector<PushStep> pushes;
        if (boxByBox.run(pushes)) {
            best = pushes;
            bestMoves = movesOfPushes(level, best);
            byBoxes = true;
        } else if (!pushes.empty()) {
            // The greedy search goes on from where the boxes were routed to.
            const SearchSpace rest(boxByBox.reached());
            AnySolutionSearch fromThere(rest, options.fallbackStates, boxLimits);
            std::vector<PushStep> more;
            if (fromThere.run(more)) {
                pushes.insert(pushes.end(), more.begin(), more.end());
                bestMoves = movesOfPushes(level, pushes);
                if (!bestMoves.empty()) best = pushes;
                byBoxes = !bestMoves.empty();
            }
            result.memoryBytes = std::max(result.memoryBytes, fromThere.memoryBytes());
        }
        if (bestMoves.empty()) greedy();
    }
    const int upperBound = bestMoves.empty() ? kMaxCost + 1 : static_cast<int>(bestMoves.size());

    // Stage 1: move-optimal, with at most half of the time (or what the greedy search left of
    // four fifths) when there is a limit.
    const Limits optimalLimits = limitsOf(options, start, greedyFirst ? 0.8 : 0.5);
    if (!provenUnsolvable) {
        const std::size_t memory = result.memoryBytes;
        MoveOptimalSearch search(space, options.maxStates, optimalLimits, upperBound);
        result = search.run();
        result.memoryBytes = std::max(result.memoryBytes, memory);
        if (result.status == SolveStatus::Optimal) {
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            return result;
        }
        if (result.status == SolveStatus::Solved) {
            best = search.pushes();
            bestMoves = result.moves;
        }
    } else {
        result.status = SolveStatus::Unsolvable;
        result.message = "every reachable box configuration was searched";
    }
    if (result.status == SolveStatus::Unsolvable && !bestMoves.empty()) {
        // Nothing beats the known solution: it has the fewest moves.
        result.status = SolveStatus::Optimal;
        result.moves = bestMoves;
        result.pushes = static_cast<int>(best.size());
        result.message = "the solution is proven to have the fewest moves";
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return result;
    }
    if (result.status == SolveStatus::Unsolvable) {
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return result;
    }
    const Limits limits = limitsOf(options, start, 1.0);

    // Stage 2: any solution, with the rest of the time.
    if (bestMoves.empty() && options.findAnyOnGiveUp) {
        greedyLimits = limits;
        greedy();
        if (provenUnsolvable) {
            result.status = SolveStatus::Unsolvable;
            result.message = "every reachable box configuration was searched";
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            return result;
        }
    }
    if (byGreedy) result.message += "; a solution was found by the greedy search";
    if (byBoxes) result.message += "; a solution was found box by box";
    if (any) result.message += " (greedy search: " + std::to_string(greedyStates) + " states)";

    // Stage 3: shorter by windows.
    if (!bestMoves.empty() && options.improve) {
        WindowImprover improver(level, limits, options.windowStates, options.improveStates);
        const std::size_t before = bestMoves.size();
        if (improver.improve(best, bestMoves))
            result.message += "; shortened from " + std::to_string(before) + " moves";
    }
    if (!bestMoves.empty()) {
        result.status = result.lowerBound >= static_cast<int>(bestMoves.size()) ? SolveStatus::Optimal
                                                                                : SolveStatus::Solved;
        result.moves = bestMoves;
        result.pushes = static_cast<int>(best.size());
        if (result.status == SolveStatus::Solved) result.message += ", not proven optimal";
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

SolveResult solveLevel(const Level& level, const SolverOptions& options) { return solveFrom(level, "", options); }

struct SolverRun::Search {
    Search(const Level& level, const SolverOptions& options)
        : space(level), optimal(space, options.maxStates, limits), any(space, options.maxStates, limits) {}
    Limits limits;
    SearchSpace space;
    MoveOptimalSearch optimal;
    AnySolutionSearch any;
};

SolverRun::SolverRun(const Level& position, SolveGoal goal, const SolverOptions& options)
    : position_(position), options_(options), goal_(goal) {
    if (auto fault = checkConditions(position_)) {
        result_.status = SolveStatus::Invalid;
        result_.message = fault->message;
        finished_ = true;
        return;
    }
    options_.fallbackStates = options_.maxStates;
    search_ = std::make_unique<Search>(position_, options_);
    if (goal_ == SolveGoal::FewestMoves && !search_->optimal.begin(result_)) finished_ = true;
}

SolverRun::~SolverRun() = default;

bool SolverRun::advance(std::uint64_t expansions) {
    if (finished_) return true;
    if (goal_ == SolveGoal::FewestMoves) {
        finished_ = search_->optimal.advance(expansions, result_);
    } else {
        std::vector<PushStep> pushes;
        switch (search_->any.advance(expansions, pushes)) {
            case AnySolutionSearch::Outcome::Searching: return false;
            case AnySolutionSearch::Outcome::Found:
                result_.status = SolveStatus::Solved;
                result_.moves = movesOfPushes(position_, pushes);
                result_.pushes = static_cast<int>(pushes.size());
                break;
            case AnySolutionSearch::Outcome::Exhausted:
                result_.status = SolveStatus::Unsolvable;
                result_.message = "every reachable box configuration was searched";
                break;
            case AnySolutionSearch::Outcome::OutOfBudget:
                result_.status = SolveStatus::GaveUp;
                result_.message = "state budget of " + std::to_string(options_.maxStates) + " states reached";
                break;
        }
        result_.statesStored = search_->any.states();
        finished_ = true;
    }
    if (finished_) search_.reset();  // the tables of a finished search are no longer needed
    return finished_;
}

}  // namespace puzzle
