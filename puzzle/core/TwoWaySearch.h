#pragma once
// The greedy search for any solution run from both ends in turns: forwards by pushes from the
// level's start and backwards by pulls from the solved position, joined where one finds a
// state of the other. With packing orders, a third search forwards pushes boxes into the goal
// rooms only in their order (GoalRoom.h); it meets the backward search too.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "puzzle/core/GreedySearch.h"
#include "puzzle/core/PullSearch.h"

namespace puzzle::search {

class TwoWaySearch {
public:
    using Outcome = AnySolutionSearch::Outcome;

    // Each search stores at most maxStates states.
    TwoWaySearch(const SearchSpace& space, std::uint64_t maxStates, const Limits& limits, bool packing = false)
        : forward_(space, maxStates, limits), backward_(space, maxStates, limits) {
        if (packing) {
            rooms_.emplace(space.level());
            if (rooms_->enabled()) packed_.emplace(space, maxStates, limits, &*rooms_);
        }
        packedOn_ = packed_.has_value();
        backwardOn_ = backward_.enabled();
        if (!backwardOn_) return;
        auto meetBackward = [this](const std::uint8_t* key, std::uint64_t hash, std::vector<PushStep>& after) {
            return backward_.holds(key, hash, after);
        };
        forward_.setMeet(meetBackward);
        if (packed_) packed_->setMeet(meetBackward);
        backward_.setMeet([this](const std::uint8_t* key, std::uint64_t hash, std::vector<PushStep>& before) {
            return forward_.holds(key, hash, before) || (packed_ && packed_->holds(key, hash, before));
        });
    }
    TwoWaySearch(const TwoWaySearch&) = delete;
    TwoWaySearch& operator=(const TwoWaySearch&) = delete;

    // Expands at most `expansions` states, shared by the two directions. Exhausted only when
    // the forward search has looked at every position it can reach (which proves that no
    // solution exists); OutOfBudget once both directions are out of states, time or memory.
    Outcome advance(std::uint64_t expansions, std::vector<PushStep>& pushes) {
        // Half for the search backwards, the other half shared by the two forwards.
        const bool forwards = forwardOn_ || packedOn_;
        const std::uint64_t half = backwardOn_ && forwards ? std::max<std::uint64_t>(1, expansions / 2) : expansions;
        const std::uint64_t share = forwardOn_ && packedOn_ ? std::max<std::uint64_t>(1, half / 2) : half;
        if (packedOn_) {
            // Out of its order nothing is proven: the others go on.
            const Outcome outcome = packed_->advance(share, pushes);
            if (outcome == Outcome::Found) return outcome;
            if (outcome != Outcome::Searching) packedOn_ = false;
        }
        if (forwardOn_) {
            const Outcome outcome = forward_.advance(share, pushes);
            if (outcome == Outcome::Found || outcome == Outcome::Exhausted) return outcome;
            if (outcome == Outcome::OutOfBudget) forwardOn_ = false;
        }
        if (backwardOn_) {
            switch (backward_.advance(half, pushes)) {
                case PullSearch::Outcome::Found: return Outcome::Found;
                case PullSearch::Outcome::Searching: break;
                case PullSearch::Outcome::Exhausted:
                case PullSearch::Outcome::OutOfBudget: backwardOn_ = false; break;
            }
        }
        return forwardOn_ || backwardOn_ || packedOn_ ? Outcome::Searching : Outcome::OutOfBudget;
    }

    bool run(std::vector<PushStep>& pushes) {
        Outcome outcome = Outcome::Searching;
        while (outcome == Outcome::Searching) outcome = advance(4096, pushes);
        return outcome == Outcome::Found;
    }

    std::uint32_t states() const { return forward_.states() + backward_.states() + (packed_ ? packed_->states() : 0); }
    std::size_t memoryBytes() const {
        return forward_.memoryBytes() + backward_.memoryBytes() + (packed_ ? packed_->memoryBytes() : 0);
    }
    // The goal rooms with packing orders, when asked for and found.
    const GoalRooms* rooms() const { return packed_ ? &*rooms_ : nullptr; }

private:
    AnySolutionSearch forward_;
    PullSearch backward_;
    std::optional<GoalRooms> rooms_;
    std::optional<AnySolutionSearch> packed_;
    bool packedOn_ = false;
    bool forwardOn_ = true;
    bool backwardOn_ = false;
};

}  // namespace puzzle::search
