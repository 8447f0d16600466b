#pragma once
// Move-optimal solver. A* over states (boxes, player cell) where the player stands where the
// last pushed box stood; an edge is one push and costs the walk to the pushing cell plus one,
// so the cost of a path is its number of moves. The heuristic, the cheapest assignment of
// boxes to targets in pushes, never overestimates and changes by at most one per push, so the
// first goal taken from the queue has the fewest moves. Dead squares, frozen boxes and boxes
// that no assignment can place are pruned; all of these are sound.
//
// When the state budget runs out the solver says so, gives the lower bound it has proven and,
// if wanted, looks for any solution with a greedy search over box configurations with the
// player's area normalised.

#include <cstdint>
#include <memory>
#include <string>

#include "puzzle/core/Level.h"

namespace puzzle {

struct SolverOptions {
    std::uint64_t maxStates = 12'000'000;  // budget of the move-optimal search
    bool findAnyOnGiveUp = true;
    std::uint64_t fallbackStates = 4'000'000;  // budget of the search for any solution
};

enum class SolveStatus {
    Optimal,     // moves is a solution with the fewest moves
    Solved,      // moves is a solution, not proven to have the fewest moves
    Unsolvable,  // the search space was exhausted: no solution exists
    GaveUp,      // the state budget ran out before any solution was found
    Invalid,     // the level breaks the catalogue conditions
};

const char* statusName(SolveStatus status);

struct SolveResult {
    SolveStatus status = SolveStatus::GaveUp;
    std::string moves;
    int pushes = 0;
    int lowerBound = 0;  // proven: no solution has fewer moves
    std::uint64_t statesExpanded = 0;
    std::uint64_t statesStored = 0;
    std::size_t memoryBytes = 0;  // peak bytes held by the search structures
    double seconds = 0;
    std::string message;

    int moveCount() const { return static_cast<int>(moves.size()); }
    bool solved() const { return status == SolveStatus::Optimal || status == SolveStatus::Solved; }
};

SolveResult solveLevel(const Level& level, const SolverOptions& options = {});

// What a solve in slices looks for.
enum class SolveGoal {
    FewestMoves,  // Optimal, Unsolvable, or GaveUp (Solved when a win was found but not proven)
    AnySolution,  // Solved, Unsolvable, or GaveUp; maxStates is its budget
};

// One solve spread over many calls, so that a frame loop can give it a slice of each frame.
// The level may be any position of a game in progress (its boxes and player where they
// stand now).
class SolverRun {
public:
    SolverRun(const Level& position, SolveGoal goal, const SolverOptions& options = {});
    ~SolverRun();
    SolverRun(const SolverRun&) = delete;
    SolverRun& operator=(const SolverRun&) = delete;

    // Expands at most `expansions` further states; true once the run has ended.
    bool advance(std::uint64_t expansions);
    bool finished() const { return finished_; }
    // The outcome; complete once finished.
    const SolveResult& result() const { return result_; }

private:
    struct Search;
    Level position_;
    SolverOptions options_;
    SolveGoal goal_;
    std::unique_ptr<Search> search_;
    SolveResult result_;
    bool finished_ = false;
};

}  // namespace puzzle
