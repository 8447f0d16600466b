#include "puzzle/assist/Advisor.h"

#include <cctype>

#include "puzzle/assist/Paths.h"
#include "puzzle/core/Reach.h"

namespace assist {

using puzzle::SolveGoal;
using puzzle::SolverOptions;
using puzzle::SolverRun;
using puzzle::SolveStatus;

namespace {

bool samePosition(const Level& a, const Level& b) { return a.player == b.player && a.boxes == b.boxes; }

}  // namespace

std::string upToFirstPush(const std::string& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(moves[i]))) return moves.substr(0, i + 1);
    return moves;
}

Advisor::Advisor(AdvisorLimits limits) : limits_(limits) {}

Advisor::~Advisor() = default;

void Advisor::checkDeadEnd(const Level& position) {
    forgetDeadEnd();
    checkPosition_ = position;
    if (puzzle::checkConditions(position)) return;  // a board beyond the solver says nothing
    deadEnd_ = visibleDeadEnd(position);
    if (deadEnd_.dead() || knownAlive(position)) return;
    SolverOptions options;
    options.maxStates = limits_.checkStates;
    options.findAnyOnGiveUp = false;
    check_ = std::make_unique<SolverRun>(position, SolveGoal::AnySolution, options);
}

void Advisor::forgetDeadEnd() {
    check_.reset();
    deadEnd_ = {};
}

void Advisor::askHint(const Level& position) {
    forgetHint();
    hintPosition_ = position;
    if (puzzle::checkConditions(position)) {
        hintStatus_ = HintStatus::NotFound;
        return;
    }
    if (const Checkpoint* known = knownAt(position)) {
        hintMoves_ = upToFirstPush(knownMoves_.substr(known->moves));
        hintStatus_ = HintStatus::Ready;
        return;
    }
    SolverOptions options;
    options.maxStates = limits_.hintStates;
    options.findAnyOnGiveUp = false;
    hint_ = std::make_unique<SolverRun>(position, SolveGoal::FewestMoves, options);
    hintStatus_ = HintStatus::Searching;
}

void Advisor::forgetHint() {
    hint_.reset();
    hintStatus_ = HintStatus::None;
    hintMoves_.clear();
}

void Advisor::forgetKnownSolution() {
    known_.clear();
    knownMoves_.clear();
    knownShortest_ = false;
}

void Advisor::work(const std::function<bool()>& timeUp) {
    while (busy()) {
        if (hint_) {
            if (hint_->advance(limits_.expansionsPerStep)) finishHint();
        } else if (check_->advance(limits_.expansionsPerStep)) {
            finishCheck();
        }
        if (timeUp()) return;
    }
}

void Advisor::finishHint() {
    const puzzle::SolveResult& result = hint_->result();
    lastHintStates_ = result.statesStored;
    switch (result.status) {
        case SolveStatus::Optimal:
            learnSolution(hintPosition_, result.moves, true);
            hintMoves_ = upToFirstPush(result.moves);
            hintStatus_ = HintStatus::Ready;
            break;
        case SolveStatus::Unsolvable:
            hintStatus_ = HintStatus::NoWayOn;
            if (check_ && samePosition(checkPosition_, hintPosition_)) proveDead(hintPosition_);
            break;
        default: hintStatus_ = HintStatus::NotFound; break;
    }
    hint_.reset();
    // The check of this very position is answered by the hint's solution.
    if (check_ && knownAlive(checkPosition_)) check_.reset();
}

void Advisor::finishCheck() {
    const puzzle::SolveResult& result = check_->result();
    lastCheckStates_ = result.statesStored;
    if (result.status == SolveStatus::Unsolvable) proveDead(checkPosition_);
    else if (result.status == SolveStatus::Solved) learnSolution(checkPosition_, result.moves, false);
    check_.reset();
}

void Advisor::proveDead(const Level& position) {
    deadEnd_.kind = DeadEndKind::Unsolvable;
    deadEnd_.boxes.clear();
    for (Cell box : position.boxes)
        if (!position.isTarget(box)) deadEnd_.boxes.push_back(box);
    check_.reset();
}

void Advisor::learnSolution(const Level& from, const std::string& moves, bool shortest) {
    known_.clear();
    knownMoves_ = moves;
    knownShortest_ = shortest;
    Level position = from;
    known_.push_back({position, 0});
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!playMoves(position, moves.substr(i, 1))) break;
        if (std::isupper(static_cast<unsigned char>(moves[i])) && i + 1 < moves.size())
            known_.push_back({position, i + 1});
    }
}

const Advisor::Checkpoint* Advisor::knownAt(const Level& position) const {
    if (!knownShortest_) return nullptr;
    for (const Checkpoint& checkpoint : known_)
        if (samePosition(checkpoint.position, position)) return &checkpoint;
    return nullptr;
}

bool Advisor::knownAlive(const Level& position) const {
    // The same boxes with the player in the same area: the rest of the known solution works.
    puzzle::BoxMap map{};
    for (Cell box : position.boxes) map[box] = 1;
    puzzle::Distances reach;
    bool reachComputed = false;
    for (const Checkpoint& checkpoint : known_) {
        if (checkpoint.position.boxes != position.boxes) continue;
        if (!reachComputed) {
            puzzle::walkDistances(position, map, position.player, reach);
            reachComputed = true;
        }
        if (reach[checkpoint.position.player] >= 0) return true;
    }
    return false;
}

}  // namespace assist
