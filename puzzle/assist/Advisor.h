#pragma once
// The questions the game asks the solver about the position being played: is this a dead
// end, and what is the next push of a solution from here (a shortest one where it can be
// found in time).
//
// Dead ends are reported only when proven: a dead square or frozen boxes at once, otherwise
// the solver must have searched every way on without a win. A check that runs out of its
// state budget reports nothing. The check runs in slices of the caller's loop: a slice ends
// when the caller's clock says so and the search keeps its tables between slices.
//
// Hints come at once from a known solution (the level's stored one, or one found earlier)
// that passes through the position; otherwise a HintSearch finds one, either here in slices
// (askHint, work) or elsewhere (askHintElsewhere, then answerHint with its answer). Every
// solution a hint or a check finds is kept, so that the next hint along it comes at once
// and hints followed one after another finish the level.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/assist/DeadEnds.h"
#include "puzzle/assist/HintSearch.h"
#include "puzzle/assist/KnownSolutions.h"
#include "puzzle/core/Solver.h"

namespace assist {

struct AdvisorLimits {
    std::uint64_t hintStates = 3'000'000;   // budget of each solver search of a hint
    std::uint64_t checkStates = 400'000;    // search for any solution of a dead-end check
    std::uint64_t expansionsPerStep = 64;   // states expanded between two looks at the clock
    double hintSeconds = 0;                 // wall time of a hint search; 0 for no limit
};

class Advisor {
public:
    explicit Advisor(AdvisorLimits limits = {});
    ~Advisor();

    // The level's own solution from its start; dropped with every learnt one when it does
    // not win the level.
    void setStoredSolution(const KnownSolution& solution);

    // Starts the dead-end check of a new position (after a push, an undo or a level start);
    // what was found for an earlier position is dropped.
    void checkDeadEnd(const Level& position);
    // Drops the dead-end check and what it found.
    void forgetDeadEnd();
    // The proven dead end of the last checked position; kind None while unknown or alive.
    const DeadEnd& deadEnd() const { return deadEnd_; }
    bool checking() const { return check_ != nullptr; }

    // Starts looking for the next push of a solution from this position, here (see work).
    void askHint(const Level& position);
    // The same, but a search is left to the caller: the question to answer, or nothing when
    // the hint is known at once (or cannot be searched). Give the answer to answerHint.
    std::optional<HintQuestion> askHintElsewhere(const Level& position);
    // The answer of a search made elsewhere for the position asked last.
    void answerHint(const HintAnswer& answer);
    void forgetHint();
    // Drops the solutions learnt, so that the next hint off the stored one is searched afresh.
    void forgetKnownSolution();
    HintStatus hintStatus() const { return hintStatus_; }
    const std::string& hintMoves() const { return hintMoves_; }
    // The hint's solution has the fewest moves from where it was asked.
    bool hintShortest() const { return hintShortest_; }

    bool busy() const { return hint_ != nullptr || check_ != nullptr; }
    // Works on the open questions, the hint first, until timeUp() returns true (asked after
    // each small step) or nothing is left to do.
    void work(const std::function<bool()>& timeUp);

    // Statistics of the last finished searches, for benchmarks.
    std::uint64_t lastHintStates() const { return lastHintStates_; }
    std::uint64_t lastCheckStates() const { return lastCheckStates_; }

private:
    bool startHint(const Level& position);
    HintQuestion questionAt(const Level& position) const;
    void finishCheck();
    void proveDead(const Level& position);

    AdvisorLimits limits_;

    std::unique_ptr<HintSearch> hint_;
    Level hintPosition_;
    HintStatus hintStatus_ = HintStatus::None;
    std::string hintMoves_;
    bool hintShortest_ = false;

    std::unique_ptr<puzzle::SolverRun> check_;
    Level checkPosition_;
    DeadEnd deadEnd_;

    KnownSolutions known_;

    std::uint64_t lastHintStates_ = 0;
    std::uint64_t lastCheckStates_ = 0;
};

}  // namespace assist
