#include "tools/levels/Board.h"

namespace leveltool {

namespace {
constexpr int kPlayerCode = 2;
constexpr int kBoxCode = 3;
bool isEmpty(std::int32_t code) { return code == 0 || code == 5; }
bool isBox(std::int32_t code) { return code == 3 || code == 8; }
}  // namespace

Board::Board(const Level& level) : codes_(tileCodes(level)), player_(level.player) {
    for (std::int32_t code : codes_) {
        if (code == 5 || code == 7 || code == 8) ++targetNum_;
        if (code == 8) ++completeNum_;
    }
}

Board::Outcome Board::probe(Direction d) const {
    const Cell next = player_ + offset(d);
    if (isEmpty(codes_[next])) return Outcome::Walk;
    if (isBox(codes_[next]) && isEmpty(codes_[next + offset(d)])) return Outcome::Push;
    return Outcome::Blocked;
}

Board::Outcome Board::move(Direction d) {
    const Outcome outcome = probe(d);
    const Cell next = player_ + offset(d);
    if (outcome == Outcome::Push) moveOccupant(next, next + offset(d), kBoxCode);
    if (outcome != Outcome::Blocked) {
        moveOccupant(player_, next, kPlayerCode);
        player_ = next;
    }
    return outcome;
}

void Board::moveOccupant(Cell from, Cell to, int occupant) {
    if (codes_[from] == 8) --completeNum_;
    codes_[to] += occupant;
    codes_[from] -= occupant;
    if (codes_[to] == 8) {
        ++completeNum_;
        if (completeNum_ == targetNum_) won_ = true;
    }
}

}  // namespace leveltool
