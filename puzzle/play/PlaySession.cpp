#include "puzzle/play/PlaySession.h"

#include "puzzle/assist/Paths.h"

namespace puzzle {

namespace {

std::optional<Direction> directionOfLetter(char letter) {
    MoveLetter parsed{};
    if (!parseMoveLetter(letter, parsed)) return std::nullopt;
    return parsed.direction;
}

PlaySession::StepRecord cellPair(Cell to, Cell from) { return {lineOf(to), rowOf(to), lineOf(from), rowOf(from)}; }

}  // namespace

PlaySession::PlaySession() : positions_(1) {}

void PlaySession::start(const TileGrid& grid) {
    positions_.assign(1, levelOfTiles(grid));
    steps_.clear();
    moves_.clear();
    won_ = false;
    skipped_ = false;
    planned_.clear();
    walkTimer_ = 0;
    selected_ = -1;
}

void PlaySession::skip() {
    skipped_ = true;
    planned_.clear();
}

MovePlan PlaySession::move(Direction d) {
    const MovePlan plan = position().plan(d);
    if (!plan.moves()) return plan;
    positions_.push_back(position().after(plan));
    steps_.push_back(plan);
    moves_ += plan.letter();
    won_ = position().wonBy(plan);
    return plan;
}

std::optional<MovePlan> PlaySession::undo() {
    if (steps_.empty()) return std::nullopt;
    const MovePlan taken = steps_.back();
    positions_.pop_back();
    steps_.pop_back();
    moves_.pop_back();
    won_ = false;
    return taken;
}

PlaySession::StepRecord PlaySession::playerWayBack(int k) const {
    const MovePlan& made = step(k);
    return cellPair(made.to, made.from);
}

PlaySession::StepRecord PlaySession::boxWayBack(int k) const {
    const MovePlan& made = step(k);
    return made.push() ? cellPair(made.boxTo, made.boxFrom) : StepRecord{-1, -1, -1, -1};
}

void PlaySession::follow(const std::string& moves) {
    planned_.clear();
    walkTimer_ = 0;
    for (char letter : moves)
        if (const auto d = directionOfLetter(letter)) planned_.push_back(*d);
}

std::optional<Direction> PlaySession::nextPlanned() {
    if (planned_.empty()) return std::nullopt;
    const Direction d = planned_.front();
    planned_.pop_front();
    return d;
}

std::optional<Direction> PlaySession::walkStepDue(float seconds, bool piecesMoving) {
    if (!walking()) return std::nullopt;
    walkTimer_ -= seconds;
    if (walkTimer_ > 0 || piecesMoving) return std::nullopt;
    walkTimer_ = WALK_STEP;
    return nextPlanned();
}

PlaySession::Tap PlaySession::tap(Cell cell) {
    if (walking()) {
        stopWalk();
        return Tap::Stopped;
    }
    const Level& here = position();
    if (cell >= 0 && cell < kCells && here.hasBox(cell)) {
        selected_ = cell == selected_ ? -1 : cell;
        return selected_ >= 0 ? Tap::Selected : Tap::Unselected;
    }
    if (cell < 0 || cell >= kCells || !here.freeCell(cell)) {
        selected_ = -1;
        return Tap::Unselected;
    }
    if (selected_ >= 0) {
        const auto path = assist::pushPath(here, selected_, cell);
        if (!path) return Tap::NoPushPath;
        selected_ = -1;
        follow(*path);
        return Tap::Walk;
    }
    const auto path = assist::walkPath(here, cell);
    if (!path) return Tap::Nothing;
    follow(*path);
    return Tap::Walk;
}

std::optional<assist::HintQuestion> PlaySession::askHint(bool paid) {
    hint_.asked = true;
    hint_.paid = paid;
    hint_.position = position();
    return advisor_.askHintElsewhere(hint_.position);
}

std::optional<assist::HintStatus> PlaySession::hintAnswered() {
    if (!hint_.asked || advisor_.hintStatus() == assist::HintStatus::Searching) return std::nullopt;
    hint_.asked = false;
    const assist::HintStatus status = advisor_.hintStatus();
    if (status == assist::HintStatus::Ready) {
        hint_.moves = advisor_.hintMoves();
        hint_.shortest = advisor_.hintShortest();
        advisor_.forgetHint();
    }
    return status;
}

void PlaySession::cancelHint() {
    advisor_.forgetHint();
    hint_.asked = false;
}

void PlaySession::giveHint() {
    hint_.paid = false;
    follow(hint_.moves);
}

void PlaySession::forgetHelp() {
    advisor_.forgetDeadEnd();
    advisor_.forgetHint();
    hint_ = Hint{};
}

}  // namespace puzzle
