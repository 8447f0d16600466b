#include "puzzle/assist/Advisor.h"

namespace assist {

using puzzle::SolveGoal;
using puzzle::SolverOptions;
using puzzle::SolverRun;
using puzzle::SolveStatus;

namespace {

bool samePosition(const Level& a, const Level& b) {
    return a.player == b.player && a.boxes == b.boxes && a.ground == b.ground;
}

}  // namespace

Advisor::Advisor(AdvisorLimits limits) : limits_(limits) {}

Advisor::~Advisor() = default;

void Advisor::setStoredSolution(const KnownSolution& solution) {
    known_.clear();
    known_.setStored(solution);
}

void Advisor::checkDeadEnd(const Level& position) {
    forgetDeadEnd();
    checkPosition_ = position;
    if (puzzle::checkConditions(position)) return;  // a board beyond the solver says nothing
    deadEnd_ = visibleDeadEnd(position);
    if (deadEnd_.dead() || known_.alive(position)) return;
    SolverOptions options;
    options.maxStates = limits_.checkStates;
    options.findAnyOnGiveUp = false;
    check_ = std::make_unique<SolverRun>(position, SolveGoal::AnySolution, options);
}

void Advisor::forgetDeadEnd() {
    check_.reset();
    deadEnd_ = {};
}

bool Advisor::startHint(const Level& position) {
    forgetHint();
    hintPosition_ = position;
    if (puzzle::checkConditions(position)) {
        hintStatus_ = HintStatus::NotFound;
        return false;
    }
    // A known rest that is not proven shortest still leaves the search a chance to find a
    // shorter one; the search falls back on it.
    if (auto rest = known_.restAt(position); rest && rest->shortest) {
        hintMoves_ = upToFirstPush(rest->moves);
        hintShortest_ = rest->shortest;
        hintStatus_ = HintStatus::Ready;
        return false;
    }
    hintStatus_ = HintStatus::Searching;
    return true;
}

HintQuestion Advisor::questionAt(const Level& position) const {
    HintLimits limits;
    limits.states = limits_.hintStates;
    limits.seconds = limits_.hintSeconds;
    limits.expansionsPerStep = limits_.expansionsPerStep;
    return HintQuestion{position, known_.all(), limits};
}

void Advisor::askHint(const Level& position) {
    if (startHint(position)) hint_ = std::make_unique<HintSearch>(questionAt(position));
}

std::optional<HintQuestion> Advisor::askHintElsewhere(const Level& position) {
    if (!startHint(position)) return std::nullopt;
    return questionAt(position);
}

void Advisor::answerHint(const HintAnswer& answer) {
    if (hintStatus_ != HintStatus::Searching) return;
    hint_.reset();
    switch (answer.status) {
        case HintStatus::Ready:
            // The solution must fit the position; a garbled answer is no hint.
            if (!known_.learn({hintPosition_, answer.solution, answer.shortest})) {
                hintStatus_ = HintStatus::NotFound;
                break;
            }
            hintMoves_ = upToFirstPush(answer.solution);
            hintShortest_ = answer.shortest;
            hintStatus_ = HintStatus::Ready;
            break;
        case HintStatus::NoWayOn:
            hintStatus_ = HintStatus::NoWayOn;
            if (check_ && samePosition(checkPosition_, hintPosition_)) proveDead(hintPosition_);
            break;
        default: hintStatus_ = HintStatus::NotFound; break;
    }
    // The check of this very position is answered by the hint's solution.
    if (check_ && known_.alive(checkPosition_)) check_.reset();
}

void Advisor::forgetHint() {
    hint_.reset();
    hintStatus_ = HintStatus::None;
    hintMoves_.clear();
    hintShortest_ = false;
}

void Advisor::forgetKnownSolution() { known_.forgetLearnt(); }

void Advisor::work(const std::function<bool()>& timeUp) {
    while (busy()) {
        if (hint_) {
            if (hint_->step()) {
                lastHintStates_ = hint_->states();
                const HintAnswer answer = hint_->answer();
                answerHint(answer);
            }
        } else if (check_->advance(limits_.expansionsPerStep)) {
            finishCheck();
        }
        if (timeUp()) return;
    }
}

void Advisor::finishCheck() {
    const puzzle::SolveResult& result = check_->result();
    lastCheckStates_ = result.statesStored;
    if (result.status == SolveStatus::Unsolvable) proveDead(checkPosition_);
    else if (result.status == SolveStatus::Solved) known_.learn({checkPosition_, result.moves, false});
    check_.reset();
}

void Advisor::proveDead(const Level& position) {
    deadEnd_.kind = DeadEndKind::Unsolvable;
    deadEnd_.boxes.clear();
    for (Cell box : position.boxes)
        if (!position.isTarget(box)) deadEnd_.boxes.push_back(box);
    check_.reset();
}

}  // namespace assist
