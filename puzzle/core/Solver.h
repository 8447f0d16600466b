#pragma once
// Solver in three stages, each within the state, time and memory limits of the options.
//
// 1. Move-optimal A* over states (boxes, player cell) where the player stands where the last
//    pushed box stood; an edge is one push and costs the walk to the pushing cell plus one, so
//    the cost of a path is its number of moves. The heuristic, the cheapest assignment of boxes
//    to targets in pushes, never overestimates and changes by at most one per push, so the
//    first goal taken from the queue has the fewest moves. Dead squares, frozen boxes and boxes
//    that no assignment can place are pruned; all of these are sound. With a known solution as
//    upper bound, states that cannot beat it are cut, and an exhausted queue proves it optimal.
// 2. Where A* runs out before a win (and before it, from nine boxes on): a greedy search over
//    pushes, with the player's area normalised, that scores progress (the assignment bound,
//    boxes on targets, targets that a parked box would close off) to find some solution of a
//    large level fast. It looks only at the pushes into a corral that must be opened
//    (Corrals.h), pushes a box on through a tunnel in one go, prices each push by the kept
//    assignment of the position it comes from (Assignment.h), and runs in turns with the same
//    search backwards by pulls from the solved position, the two joined where they meet, and
//    with a third that fills goal rooms only in their packing order (GoalRoom.h).
//    Routing box by box is its fallback.
// 3. A solution that is not proven gets shorter by windows: the boxes that a stretch of its
//    pushes moves are searched again move-optimally, the other boxes standing as walls, and a
//    shorter stretch is spliced in. Repeated over wider windows while time is left.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/core/Level.h"

namespace puzzle {

struct SolverOptions {
    std::uint64_t maxStates = 12'000'000;  // budget of the move-optimal search
    bool findAnyOnGiveUp = true;
    std::uint64_t fallbackStates = 4'000'000;  // budget of the search for any solution
    double maxSeconds = 0;                     // wall time of the whole solve; 0 = no limit
    std::size_t maxMemoryBytes = 0;            // tables of any one search; 0 = no limit
    bool improve = true;                       // shorten a solution that is not proven optimal
    std::uint64_t windowStates = 150'000;      // budget of the search of one window
    std::uint64_t improveStates = 0;           // budget of all window searches; 0 = no limit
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
    double seconds = 0;     // wall time
    double cpuSeconds = 0;  // processor time of the whole program meanwhile (std::clock)
    std::string message;

    int moveCount() const { return static_cast<int>(moves.size()); }
    bool solved() const { return status == SolveStatus::Optimal || status == SolveStatus::Solved; }
};

SolveResult solveLevel(const Level& level, const SolverOptions& options = {});

// The same with a solution known beforehand (moves that win the level, e.g. from the
// generator's reverse play): it is the upper bound of the search, is improved where the search
// does not prove a shorter one, and is what comes back when nothing better is found.
SolveResult solveFrom(const Level& level, const std::string& knownMoves, const SolverOptions& options = {});

// The cells of the pushes of a legal sequence of moves: where each pushed box stood and the
// direction. Empty when the moves are not legal.
struct PushStep {
    Cell boxCell;
    Direction direction;
};
std::vector<PushStep> pushesOfMoves(const Level& level, const std::string& moves);
// The moves of a list of pushes with the shortest walk before each, ending at the first win;
// empty when a push is not possible or no win comes.
std::string movesOfPushes(const Level& level, const std::vector<PushStep>& pushes);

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
