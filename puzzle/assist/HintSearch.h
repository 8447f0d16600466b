#pragma once
// The search for a hint from a position no known solution passes through, in the order that
// gives the best answer the time allows:
//   1. the move-optimal search, for part of the time: a shortest solution, or the proof that
//      none exists;
//   2. back onto a known solution: the fewest pushes that bring the boxes to where a known
//      solution has them, then its rest;
//   3. the search for any solution, until the time is up; late in it, the position is checked
//      box by box for dead patterns of up to seven boxes (DeadlockTable.h), which prove that it
//      cannot be won where the searches could not.
// On a position of a known solution 1 may take 90 % of the time, as 2 then answers at once.
// From 9 boxes on, 1 is left out: it cannot finish in a hint's time, and a position on a known
// solution or a few pushes off it is answered at once by 2.
// What 2 and 3 give is a solution, not a shortest one, and the answer says so. The search runs
// in small steps, so that any thread can run it and stop it between two of them.
//
// A question and its answer also travel as text, for a search run by another program (the web
// build's worker).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/assist/KnownSolutions.h"
#include "puzzle/core/Solver.h"

namespace assist {

enum class HintStatus {
    None,       // no hint asked
    Searching,
    Ready,      // moves() is the walk to the next push of a solution and that push
    NoWayOn,    // the position cannot be finished
    NotFound,   // the search ran out of its budget or its time
};

struct HintLimits {
    std::uint64_t states = 3'000'000;  // budget of each solver search
    double seconds = 0;                // wall time of the whole search; 0 for none
    double shortestShare = 0.5;        // part of the time for the move-optimal search
    int returnPushes = 6;              // pushes tried to get back onto a known solution
    std::uint64_t returnStates = 40'000;
    std::uint64_t expansionsPerStep = 64;  // states expanded in one step, up to 8 boxes (fewer with more)
};

struct HintAnswer {
    HintStatus status = HintStatus::None;
    std::string moves;      // up to and including the first push; Ready only
    std::string solution;   // the whole solution the hint starts; Ready only
    bool shortest = false;  // the solution has the fewest moves from the position
};

struct HintQuestion {
    Level position;
    std::vector<KnownSolution> known;
    HintLimits limits;
};

// The moves of a solution up to and including its first push.
std::string upToFirstPush(const std::string& moves);

class HintSearch {
public:
    explicit HintSearch(HintQuestion question);
    ~HintSearch();
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

    // Does one small step; true once the answer is complete.
    bool step();
    // Steps until the answer is complete or stop() returns true (asked after each step);
    // true when complete.
    bool run(const std::function<bool()>& stop);
    bool finished() const { return answer_.status != HintStatus::Searching; }
    const HintAnswer& answer() const { return answer_; }
    // States stored by the solver searches so far.
    std::uint64_t states() const { return states_; }

private:
    enum class Phase { Shortest, BackOnto, Patterns, AnySolution };

    double elapsed() const;
    bool timeUp(double share) const;
    void ready(std::string solution, bool shortest);  // by value: it may live in run_
    void startAnySolution();
    struct Patterns;
    void startPatterns();
    struct BackOnto;
    void startBackOnto();
    bool stepBackOnto(std::size_t count);

    HintQuestion question_;
    KnownSolutions known_;
    Phase phase_ = Phase::Shortest;
    std::unique_ptr<puzzle::SolverRun> run_;
    std::unique_ptr<BackOnto> back_;
    std::unique_ptr<Patterns> patterns_;
    HintAnswer answer_;
    std::uint64_t states_ = 0;
    std::uint64_t stepSize_ = 1;  // states (or positions) looked at in one step
    double shortestUntil_ = 0;    // part of the time after which the move-optimal search stops
    std::chrono::steady_clock::time_point start_;
};

// Answers the question in one go, stopping early when stop() says so (the answer is then
// NotFound).
HintAnswer answerHint(const HintQuestion& question, const std::function<bool()>& stop);

// answerHint on a question as text, the answer as text (NotFound for a garbled question).
std::string answerQuestionText(const std::string& question, const std::function<bool()>& stop);

std::string encodeQuestion(const HintQuestion& question);
std::optional<HintQuestion> decodeQuestion(const std::string& text);
std::string encodeAnswer(const HintAnswer& answer);
std::optional<HintAnswer> decodeAnswer(const std::string& text);

}  // namespace assist
