#include "puzzle/core/Solver.h"

#include <algorithm>
#include <chrono>
#include <functional>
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

constexpr std::uint8_t kClosed = 0x80;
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
    int boxCount() const { return boxCount_; }
    int keySize() const { return boxCount_ + 1; }

    int bound(const std::uint8_t* boxes) const { return distances_.assignmentBound(boxes, boxCount_); }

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
                const bool frozen = deadlocks_.frozenDeadlock(map, to);
                map[to] = 0;
                map[box] = 1;
                if (frozen) continue;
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

struct PushStep {
    Cell boxCell;
    Direction direction;
};

// Turns a list of pushes into move letters, walking the shortest way to each push.
std::string movesOfPushes(const Level& level, const std::vector<PushStep>& pushes) {
    BoxMap map{};
    for (Cell box : level.boxes) map[box] = 1;
    Cell player = level.player;
    std::string moves;
    for (const PushStep& push : pushes) {
        moves += walkMoves(level, map, player, push.boxCell - offset(push.direction));
        moves += pushLetter(push.direction);
        map[push.boxCell] = 0;
        map[push.boxCell + offset(push.direction)] = 1;
        player = push.boxCell;
    }
    return moves;
}

class MoveOptimalSearch {
public:
    MoveOptimalSearch(const SearchSpace& space, const SolverOptions& options)
        : space_(space), options_(options), table_(space.keySize()) {}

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
                result.message = "every reachable state was searched";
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
            if (table_.size() >= options_.maxStates) {
                result.lowerBound = queue_.empty() ? 0 : static_cast<int>(queue_.front() >> 48);
                if (goalParent_ != StateTable::kNone) {
                    finish(result, SolveStatus::Solved);
                    result.message = "state budget reached; the solution is not proven optimal";
                } else {
                    record(result);
                    result.status = SolveStatus::GaveUp;
                    result.message = "state budget of " + std::to_string(options_.maxStates) + " states reached";
                }
                return true;
            }
        }
        return false;
    }

    SolveResult run() {
        SolveResult result;
        if (!begin(result)) return result;
        while (!advance(options_.maxStates, result)) {
        }
        return result;
    }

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
            const bool dead = bound >= kUnreachable || cost + bound > kMaxCost;
            cost_.push_back(static_cast<std::uint16_t>(std::min(cost, kMaxCost)));
            bound_.push_back(static_cast<std::uint16_t>(dead ? 0 : bound));
            parent_.push_back(parent);
            info_.push_back(static_cast<std::uint8_t>(direction | (dead ? kClosed : 0)));
            if (dead) return StateTable::kNone;
        } else {
            if ((info_[index] & kClosed) || cost >= cost_[index]) return StateTable::kNone;
            cost_[index] = static_cast<std::uint16_t>(cost);
            parent_[index] = parent;
            info_[index] = static_cast<std::uint8_t>((info_[index] & ~kDirectionMask) | direction);
        }
        queue_.push_back(queueKey(cost + bound_[index], cost, index));
        std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
        peakQueue_ = std::max(peakQueue_, queue_.capacity());
        return index;
    }

    void record(SolveResult& result) const {
        result.statesExpanded = expanded_;
        result.statesStored = table_.size();
        result.memoryBytes = table_.memoryBytes() + cost_.capacity() * 2 + bound_.capacity() * 2 +
                             parent_.capacity() * 4 + info_.capacity() + peakQueue_ * 8;
    }

    void finish(SolveResult& result, SolveStatus status) const {
        std::vector<PushStep> pushes = {goalPush_};
        const int k = space_.boxCount();
        for (std::uint32_t index = goalParent_; parent_[index] != StateTable::kNone; index = parent_[index]) {
            const auto direction = static_cast<Direction>(info_[index] & kDirectionMask);
            pushes.push_back(PushStep{table_.key(index)[k], direction});
        }
        std::reverse(pushes.begin(), pushes.end());
        result.moves = movesOfPushes(space_.level(), pushes);
        result.pushes = static_cast<int>(pushes.size());
        result.status = status;
        record(result);
    }

    const SearchSpace& space_;
    const SolverOptions& options_;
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

    AnySolutionSearch(const SearchSpace& space, const SolverOptions& options)
        : space_(space), options_(options), table_(space.keySize()) {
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
        queue_.push_back(queueKey(space_.bound(key.data()), 0, 0));
        current_.resize(space_.keySize());
        next_.resize(space_.keySize());
    }

    bool run(std::vector<PushStep>& pushes) {
        Outcome outcome = Outcome::Searching;
        while (outcome == Outcome::Searching) outcome = advance(options_.fallbackStates, pushes);
        return outcome == Outcome::Found;
    }

    // Expands at most `expansions` configurations; once a solution is found its pushes are
    // put into `pushes`.
    Outcome advance(std::uint64_t expansions, std::vector<PushStep>& pushes) {
        const Level& level = space_.level();
        const int k = space_.boxCount();
        for (std::uint64_t done = 0; done < expansions; ++done) {
            if (queue_.empty()) return Outcome::Exhausted;
            if (table_.size() >= options_.fallbackStates) return Outcome::OutOfBudget;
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
                                   const int bound = space_.bound(boxes);
                                   if (bound >= kUnreachable) return;
                                   queue_.push_back(queueKey(std::min(bound, kMaxCost), std::min(depth + 1, kMaxCost),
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

private:
    const SearchSpace& space_;
    const SolverOptions& options_;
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

SolveResult solveLevel(const Level& level, const SolverOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    SolveResult result;
    if (auto fault = checkConditions(level)) {
        result.status = SolveStatus::Invalid;
        result.message = fault->message;
        return result;
    }
    const SearchSpace space(level);
    {
        MoveOptimalSearch search(space, options);
        result = search.run();
    }
    if (result.status == SolveStatus::GaveUp && options.findAnyOnGiveUp) {
        AnySolutionSearch any(space, options);
        std::vector<PushStep> pushes;
        if (any.run(pushes)) {
            result.moves = movesOfPushes(level, pushes);
            result.pushes = static_cast<int>(pushes.size());
            result.status = SolveStatus::Solved;
            result.message += "; a solution was found by the greedy search, not proven optimal";
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

struct SolverRun::Search {
    Search(const Level& level, const SolverOptions& options)
        : space(level), optimal(space, options), any(space, options) {}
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
