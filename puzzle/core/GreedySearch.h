#pragma once
// Greedy best-first search for any solution (see Solver.h, stage 2).

#include <functional>
#include <vector>

#include "puzzle/core/Assignment.h"
#include "puzzle/core/GoalRoom.h"
#include "puzzle/core/SearchSpace.h"
#include "puzzle/core/Solver.h"

namespace puzzle::search {

// Greedy best-first search over box configurations with the player's area normalised: finds
// some solution where the optimal search ran out of budget. Corral pruning keeps every
// solvable position solvable, so having searched every reachable configuration without a win
// proves that there is none. With goal rooms given, boxes enter them only in their packing
// order (GoalRoom.h), which loses solutions: then an exhausted search proves nothing.
class AnySolutionSearch {
public:
    enum class Outcome { Searching, Found, Exhausted, OutOfBudget };

    AnySolutionSearch(const SearchSpace& space, std::uint64_t maxStates, const Limits& limits,
                      const GoalRooms* rooms = nullptr)
        : space_(space), maxStates_(maxStates), limits_(limits), rooms_(rooms), table_(space.keySize()),
          assignment_(space.distances().table(), static_cast<int>(space.distances().targets().size())) {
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
        tunnel_.resize(space_.keySize());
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
            const Corrals::Verdict verdict = space_.corrals().find(map_, reach_, only_);
            if (verdict == Corrals::Verdict::Deadlock) continue;
            // The assignment of this position, kept to price each push from it.
            const bool exact = k <= kExactEstimateBoxes;
            if (exact) assignment_.solve(current_.data(), k);
            bool found = false, met = false;
            std::vector<PushStep> rest;  // from a state the search backwards holds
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
                                   const Direction d = push.direction;
                                   if (rooms_) {
                                       const GoalRooms::Verdict room = rooms_->judge(map_, box, d, macro_);
                                       if (room == GoalRooms::Verdict::Forbidden) return;
                                       if (room == GoalRooms::Verdict::Macro) {
                                           const std::uint32_t end = addMacro(index, depth, rest);
                                           if (end != StateTable::kNone) {
                                               found = met = true;
                                               winParent = end;
                                           }
                                           return;
                                       }
                                   }
                                   // A box pushed into a tunnel goes on through it in one move.
                                   Cell from = box, to = push.to;
                                   BoxMap nextMap = map_;
                                   nextMap[from] = 0;
                                   nextMap[to] = 1;
                                   std::uint32_t parent = index;
                                   for (int step = 1;; ++step) {
                                       Distances nextReach;
                                       next_[k] = static_cast<std::uint8_t>(walkDistances(level, nextMap, from, nextReach));
                                       const std::uint64_t hash = space_.zobrist().hash(next_.data(), k, next_[k]);
                                       const auto insertion = table_.insert(next_.data(), hash);
                                       if (!insertion.inserted) return;
                                       players_.push_back(static_cast<std::uint8_t>(from));
                                       parent_.push_back(parent);
                                       direction_.push_back(static_cast<std::uint8_t>(d));
                                       if (meet_ && meet_(next_.data(), hash, rest)) {
                                           found = met = true;
                                           winParent = insertion.index;
                                           return;
                                       }
                                       if (!space_.tunnelGoesOn(nextMap, to, d)) {
                                           const int bound = exact && step == 1
                                                                 ? assignment_.moved(push.boxIndex, push.to)
                                                                 : space_.estimate(next_.data());
                                           if (bound >= kUnreachable) return;
                                           queue_.push_back(queueKey(score(next_.data(), bound),
                                                                     std::min(depth + step, kMaxCost), insertion.index));
                                           std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
                                           return;
                                       }
                                       const Cell further = to + offset(d);
                                       nextMap[to] = 0;
                                       nextMap[further] = 1;
                                       if (space_.deadlocks().frozenDeadlock(nextMap, further)) return;
                                       const int i = static_cast<int>(std::find(next_.begin(), next_.begin() + k, to) - next_.begin());
                                       std::copy_n(next_.begin(), k, tunnel_.begin());
                                       space_.moveBox(tunnel_.data(), i, further, next_.data());
                                       if (space_.isWin(next_.data(), further)) {
                                           found = true;
                                           winParent = insertion.index;
                                           winPush = PushStep{to, d};
                                           return;
                                       }
                                       parent = insertion.index;
                                       from = to;
                                       to = further;
                                   }
                               },
                               verdict == Corrals::Verdict::Only ? &only_ : nullptr);
            if (found) {
                pathTo(winParent, pushes);
                if (!met) pushes.push_back(winPush);
                pushes.insert(pushes.end(), rest.begin(), rest.end());
                return Outcome::Found;
            }
        }
        return Outcome::Searching;
    }

    // Asked for every new state: whether the search backwards holds it; if so, `after` gets
    // the pushes from it to a win.
    using Meet = std::function<bool(const std::uint8_t* key, std::uint64_t hash, std::vector<PushStep>& after)>;
    void setMeet(Meet meet) { meet_ = std::move(meet); }

    // Whether the state is one of this search's; `before` gets the pushes from the start to it.
    bool holds(const std::uint8_t* key, std::uint64_t hash, std::vector<PushStep>& before) const {
        const std::uint32_t index = table_.find(key, hash);
        if (index == StateTable::kNone) return false;
        pathTo(index, before);
        return true;
    }

    std::uint32_t states() const { return table_.size(); }
    std::size_t memoryBytes() const {
        return table_.memoryBytes() + players_.capacity() + parent_.capacity() * 4 + direction_.capacity() +
               queue_.capacity() * 8;
    }

private:
    // Adds the states of the pushes of macro_ from the state `parent`, the last one to the queue;
    // the last state's index when it wins or the search backwards holds a state on the way
    // (`rest` then holds the pushes from there to a win), else kNone.
    std::uint32_t addMacro(std::uint32_t parent, int depth, std::vector<PushStep>& rest) {
        const Level& level = space_.level();
        const int k = space_.boxCount();
        std::copy_n(current_.begin(), k, tunnel_.begin());
        BoxMap map = map_;
        Distances reach;
        for (std::size_t i = 0; i < macro_.size(); ++i) {
            const Cell box = macro_[i].boxCell;
            const Direction d = macro_[i].direction;
            const Cell to = box + offset(d);
            const int at = static_cast<int>(std::find(tunnel_.begin(), tunnel_.begin() + k, box) - tunnel_.begin());
            space_.moveBox(tunnel_.data(), at, to, next_.data());
            std::copy_n(next_.begin(), k, tunnel_.begin());
            map[box] = 0;
            map[to] = 1;
            next_[k] = static_cast<std::uint8_t>(walkDistances(level, map, box, reach));
            const std::uint64_t hash = space_.zobrist().hash(next_.data(), k, next_[k]);
            const auto insertion = table_.insert(next_.data(), hash);
            const bool last = i + 1 == macro_.size();
            if (insertion.inserted) {
                players_.push_back(static_cast<std::uint8_t>(box));
                parent_.push_back(parent);
                direction_.push_back(static_cast<std::uint8_t>(d));
                if (meet_ && meet_(next_.data(), hash, rest)) return insertion.index;
            } else if (last) {
                return StateTable::kNone;
            }
            parent = insertion.index;  // a state met on the way is reached by its own path
            if (!last) continue;
            if (space_.isWin(next_.data(), to)) return insertion.index;
            const int bound = space_.estimate(next_.data());
            if (bound >= kUnreachable) return StateTable::kNone;
            const int steps = static_cast<int>(macro_.size());
            queue_.push_back(queueKey(score(next_.data(), bound), std::min(depth + steps, kMaxCost), insertion.index));
            std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
        }
        return StateTable::kNone;
    }

    // Appends the pushes from the start to the state.
    void pathTo(std::uint32_t index, std::vector<PushStep>& pushes) const {
        const std::size_t first = pushes.size();
        for (std::uint32_t i = index; parent_[i] != StateTable::kNone; i = parent_[i])
            pushes.push_back(PushStep{players_[i], static_cast<Direction>(direction_[i])});
        std::reverse(pushes.begin() + static_cast<std::ptrdiff_t>(first), pushes.end());
    }

    // Progress of a configuration, smaller is better: the pushes the assignment still needs,
    // and boxes off targets counted again, so that a box put away is worth more than a box
    // brought nearer.
    // With goal rooms, a box in a room counts as put away only within the order's filled start.
    int score(const std::uint8_t* boxes, int bound) const {
        int off = 0;
        if (rooms_)
            off = space_.boxCount() - rooms_->placed(boxes, space_.boxCount());
        else
            for (int i = 0; i < space_.boxCount(); ++i) off += space_.level().isTarget(boxes[i]) ? 0 : 1;
        return std::min(bound + 2 * off, kMaxCost);
    }

    const SearchSpace& space_;
    std::uint64_t maxStates_;
    const Limits& limits_;
    const GoalRooms* rooms_;
    std::vector<PushStep> macro_;
    std::uint64_t expanded_ = 0;
    StateTable table_;
    Assignment assignment_;
    std::vector<std::uint8_t> players_;  // the player's real cell after the push
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint8_t> direction_;
    std::vector<std::uint64_t> queue_;
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> next_;
    std::vector<std::uint8_t> tunnel_;
    BoxMap map_{};
    Distances reach_{};
    PushMask only_{};
    Meet meet_;
};

}  // namespace puzzle::search
