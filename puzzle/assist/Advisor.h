#pragma once
// The questions the game asks the solver about the position being played, answered in
// slices so that no frame waits for them: is this a dead end, and what is the next push of a
// shortest solution from here. A slice ends when the caller's clock says so; the searches
// keep their tables between slices.
//
// Dead ends are reported only when proven: a dead square or frozen boxes at once, otherwise
// the solver must have searched every way on without a win. A check that runs out of its
// state budget reports nothing. The last solution found is kept: a position on it is alive,
// and a hint asked there is the rest of it, which is still a shortest one.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/assist/DeadEnds.h"
#include "puzzle/core/Solver.h"

namespace assist {

struct AdvisorLimits {
    std::uint64_t hintStates = 3'000'000;   // move-optimal search of a hint
    std::uint64_t checkStates = 400'000;    // search for any solution of a dead-end check
    std::uint64_t expansionsPerStep = 64;   // states expanded between two looks at the clock
};

enum class HintStatus {
    None,       // no hint asked
    Searching,
    Ready,      // moves() is the walk to the next push of a shortest solution and that push
    NoWayOn,    // the position cannot be finished
    NotFound,   // the search ran out of its budget
};

class Advisor {
public:
    explicit Advisor(AdvisorLimits limits = {});
    ~Advisor();

    // Starts the dead-end check of a new position (after a push, an undo or a level start);
    // what was found for an earlier position is dropped.
    void checkDeadEnd(const Level& position);
    // Drops the dead-end check and what it found.
    void forgetDeadEnd();
    // The proven dead end of the last checked position; kind None while unknown or alive.
    const DeadEnd& deadEnd() const { return deadEnd_; }
    bool checking() const { return check_ != nullptr; }

    // Starts looking for the next push of a shortest solution from this position.
    void askHint(const Level& position);
    void forgetHint();
    // Drops the solution learnt last, so that the next hint is searched afresh.
    void forgetKnownSolution();
    HintStatus hintStatus() const { return hintStatus_; }
    const std::string& hintMoves() const { return hintMoves_; }

    bool busy() const { return hint_ != nullptr || check_ != nullptr; }
    // Works on the open questions, the hint first, until timeUp() returns true (asked after
    // each small step) or nothing is left to do.
    void work(const std::function<bool()>& timeUp);

    // Statistics of the last finished searches, for benchmarks.
    std::uint64_t lastHintStates() const { return lastHintStates_; }
    std::uint64_t lastCheckStates() const { return lastCheckStates_; }

private:
    struct Checkpoint {
        Level position;     // right after a push of the known solution (or at its start)
        std::size_t moves;  // index into knownMoves_ of the first move from there
    };

    void finishHint();
    void finishCheck();
    void learnSolution(const Level& from, const std::string& moves, bool shortest);
    // The checkpoint of the known solution equal to the position, if any.
    const Checkpoint* knownAt(const Level& position) const;
    bool knownAlive(const Level& position) const;
    void proveDead(const Level& position);

    AdvisorLimits limits_;

    std::unique_ptr<puzzle::SolverRun> hint_;
    Level hintPosition_;
    HintStatus hintStatus_ = HintStatus::None;
    std::string hintMoves_;

    std::unique_ptr<puzzle::SolverRun> check_;
    Level checkPosition_;
    DeadEnd deadEnd_;

    std::vector<Checkpoint> known_;
    std::string knownMoves_;
    bool knownShortest_ = false;  // found by the move-optimal search, so it can give hints

    std::uint64_t lastHintStates_ = 0;
    std::uint64_t lastCheckStates_ = 0;
};

// The moves of a solution up to and including its first push.
std::string upToFirstPush(const std::string& moves);

}  // namespace assist
