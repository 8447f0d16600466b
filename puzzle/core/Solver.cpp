#include "puzzle/core/Solver.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "puzzle/core/BoxByBox.h"
#include "puzzle/core/GreedySearch.h"
#include "puzzle/core/MoveOptimalSearch.h"
#include "puzzle/core/SearchSpace.h"
#include "puzzle/core/TwoWaySearch.h"
#include "puzzle/core/WindowImprover.h"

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

using namespace search;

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

Limits limitsOf(const SolverOptions& options, Clock::time_point start, double share) {
    Limits limits;
    limits.memoryBytes = options.maxMemoryBytes;
    if (options.maxSeconds > 0)
        limits.deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.maxSeconds * share));
    return limits;
}

}  // namespace

namespace {

SolveResult solveInStages(const Level& level, const std::string& knownMoves, const SolverOptions& options) {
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
    // With many boxes and nothing known, some solution comes first (the greedy search from both
    // ends, then box by box): it bounds the A* search, which then only proves a lower bound or
    // finds a shorter one.
    const bool greedyFirst = bestMoves.empty() && options.findAnyOnGiveUp && space.boxCount() >= kManyBoxes;
    Limits greedyLimits = limitsOf(options, start, greedyFirst ? 0.5 : 1.0);
    std::optional<TwoWaySearch> any;
    bool provenUnsolvable = false, byGreedy = false, byBoxes = false;
    std::uint32_t greedyStates = 0;
    auto greedy = [&] {
        if (!any) any.emplace(space, options.fallbackStates, greedyLimits, true);
        std::vector<PushStep> pushes;
        TwoWaySearch::Outcome outcome = TwoWaySearch::Outcome::Searching;
        while (outcome == TwoWaySearch::Outcome::Searching) outcome = any->advance(4096, pushes);
        result.memoryBytes = std::max(result.memoryBytes, any->memoryBytes());
        greedyStates = any->states();
        if (outcome == TwoWaySearch::Outcome::Exhausted) provenUnsolvable = true;
        if (outcome != TwoWaySearch::Outcome::Found) return;
        best = pushes;
        bestMoves = movesOfPushes(level, best);
        byGreedy = true;
    };
    if (greedyFirst) greedy();
    if (greedyFirst && bestMoves.empty() && !provenUnsolvable) {
        // Box by box, and the greedy search from where that gets stuck, with a tenth of the time.
        const Limits boxLimits = limitsOf(options, start, 0.6);
        BoxByBox boxByBox(space, space.deadlocks(), boxLimits);
        std::vector<PushStep> pushes;
        if (boxByBox.run(pushes)) {
            best = pushes;
            bestMoves = movesOfPushes(level, best);
            byBoxes = true;
        } else if (!pushes.empty()) {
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
    if (any) {
        const std::size_t rooms = any->rooms() ? any->rooms()->rooms().size() : 0;
        result.message += " (greedy search: " + std::to_string(greedyStates) + " states" +
                          (rooms ? ", packing orders for " + std::to_string(rooms) + " goal room" + (rooms > 1 ? "s" : "") : "") +
                          ")";
    }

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

}  // namespace

SolveResult solveFrom(const Level& level, const std::string& knownMoves, const SolverOptions& options) {
    const std::clock_t cpuStart = std::clock();
    SolveResult result = solveInStages(level, knownMoves, options);
    result.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return result;
}

SolveResult solveLevel(const Level& level, const SolverOptions& options) { return solveFrom(level, "", options); }

struct SolverRun::Search {
    Search(const Level& level, const SolverOptions& options)
        : space(level), optimal(space, options.maxStates, limits), any(space, options.maxStates, limits) {}
    Limits limits;
    SearchSpace space;
    MoveOptimalSearch optimal;
    TwoWaySearch any;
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
            case TwoWaySearch::Outcome::Searching: return false;
            case TwoWaySearch::Outcome::Found:
                result_.status = SolveStatus::Solved;
                result_.moves = movesOfPushes(position_, pushes);
                result_.pushes = static_cast<int>(pushes.size());
                break;
            case TwoWaySearch::Outcome::Exhausted:
                result_.status = SolveStatus::Unsolvable;
                result_.message = "every reachable box configuration was searched";
                break;
            case TwoWaySearch::Outcome::OutOfBudget:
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
