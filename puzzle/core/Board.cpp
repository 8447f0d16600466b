/*
 * Plays the puzzle on a grid of tile codes that add up: a cell's code is its ground plus its
 * occupant. Plan only reads the grid, RecordStep stores the way back, and MoveOccupant shifts a
 * code between two cells while keeping the counters and the player's cell in step. Apply runs the
 * three in that order, and the records depend on it because they read the player's cell before it
 * changes.
 */
#include "puzzle/core/Board.h"

namespace puzzle {

namespace {

bool IsOnGrid(int line, int row) { return line >= 0 && line < kLines && row >= 0 && row < kRows; }

bool IsFree(std::int32_t code) { return code == tileCode(TileType::NULL_) || code == tileCode(TileType::TARGET); }

bool IsBox(std::int32_t code) { return code == tileCode(TileType::BOX) || code == tileCode(TileType::BOX_TARGET); }

constexpr std::int32_t BOX_TARGET = tileCode(TileType::BOX_TARGET);

}  // namespace

Board::Board(const Grid& grid) : snapshoot(grid) {
    CountBoard();
    ResetStepRecords();
}

// Clears the win flag even when all targets are already filled: a win comes from a box entering a
// target, not from counting.
void Board::CountBoard() {
    targetNum = 0;
    currentCompleteNum = 0;
    won_ = false;
    for (int line = 0; line < kLines; ++line) {
        for (int row = 0; row < kRows; ++row) {
            const std::int32_t code = snapshoot[line][row];
            if (code == tileCode(TileType::PLAYER) || code == tileCode(TileType::PLAYER_TARGET)) {
                playerIndX = line;
                playerIndY = row;
            }
            if (code == tileCode(TileType::TARGET) || code == tileCode(TileType::PLAYER_TARGET) || code == BOX_TARGET)
                ++targetNum;
            if (code == BOX_TARGET) ++currentCompleteNum;
        }
    }
}

std::int32_t Board::CellAt(int line, int row) const {
    return IsOnGrid(line, row) ? snapshoot[line][row] : tileCode(TileType::AIR);
}

bool Board::HoldsBox(int line, int row) const { return IsBox(CellAt(line, row)); }

// The plan starts out as Blocked, so a wall, air or a direction out of range needs no branch of
// its own.
Board::MovePlan Board::Plan(Direction dir) const {
    MovePlan plan;
    const int d = static_cast<int>(dir);
    if (d < 0 || d >= static_cast<int>(direction.size())) return plan;
    const int dl = direction[d][0];
    const int dr = direction[d][1];
    plan.nextLine = playerIndX + dl;
    plan.nextRow = playerIndY + dr;
    const std::int32_t ahead = CellAt(plan.nextLine, plan.nextRow);
    if (IsFree(ahead)) {
        plan.outcome = Outcome::Walk;
    } else if (IsBox(ahead)) {
        // The box moves to the second cell in the same direction. With the player on (4, 3) moving
        // by {0, 1}, the box on (4, 4) goes to (4, 5) if that is free.
        const int boxLine = plan.nextLine + dl, boxRow = plan.nextRow + dr;
        if (IsFree(CellAt(boxLine, boxRow))) {
            plan.outcome = Outcome::Push;
            plan.boxToLine = boxLine;
            plan.boxToRow = boxRow;
        } else {
            plan.outcome = Outcome::BoxBlocked;
        }
    }
    return plan;
}

Board::OccupantMove Board::MoveOccupant(int originX, int originY, int aimX, int aimY, TileType tileType) {
    OccupantMove result;
    if (!IsOnGrid(originX, originY) || !IsOnGrid(aimX, aimY)) return result;
    result.moved = true;
    std::int32_t& origin = snapshoot[originX][originY];
    std::int32_t& aim = snapshoot[aimX][aimY];
    // This test must come before the codes change. A push from one target to another lowers the
    // count here and raises it again below, so it can still report a win.
    if (origin == BOX_TARGET) {
        result.leftTarget = true;
        --currentCompleteNum;
    }
    // A box has code 3 and an empty target 5, so pushing one onto the other gives 8, the code of a
    // box on a target; subtracting 3 later leaves the target intact.
    aim += tileCode(tileType);
    origin -= tileCode(tileType);
    if (aim == BOX_TARGET) {
        result.reachedTarget = true;
        ++currentCompleteNum;
        if (currentCompleteNum == targetNum) {
            result.won = true;
            won_ = true;
        }
    }
    if (tileType == TileType::PLAYER || tileType == TileType::PLAYER_TARGET) {
        playerIndX = aimX;
        playerIndY = aimY;
    }
    return result;
}

void Board::RecordStep(Direction dir, const MovePlan& plan) {
    // The count goes up first because the record is written at index curStep: the first move fills
    // entry 1.
    CountStep(1);
    if (plan.outcome == Outcome::Push)
        AddStepBackData(plan.nextLine, plan.nextRow, playerIndX, playerIndY, plan.boxToLine, plan.boxToRow,
                        plan.nextLine, plan.nextRow);
    else
        AddStepBackData(plan.nextLine, plan.nextRow, playerIndX, playerIndY, -1, -1, -1, -1);
    dirBackArray[static_cast<std::size_t>(curStep)] = dir;
}

void Board::CountStep(int value) {
    curStep += value;
    // Taking a step back at 0 leaves the count at 0.
    if (curStep <= 0 && value <= 0) curStep = 0;
}

void Board::ResetStepRecords() {
    // Entry 0 is a filler that lets step k sit at index k. The step count itself is not reset
    // here.
    dirBackArray.assign(1, Direction::DOWN);
    pBackXY.assign(1, StepRecord{});
    bBackXY.assign(1, StepRecord{});
}

void Board::AddStepBackData(int p0, int p1, int p2, int p3, int b0, int b1, int b2, int b3) {
    if (curStep < 0) return;
    // No fixed limit: the tables grow with the step count.
    const auto k = static_cast<std::size_t>(curStep);
    // The three tables grow together, so the size of one speaks for all. After an undo from step 5
    // to 4, the next move overwrites entry 5.
    if (pBackXY.size() <= k) {
        dirBackArray.resize(k + 1, Direction::DOWN);
        pBackXY.resize(k + 1, StepRecord{});
        bBackXY.resize(k + 1, StepRecord{});
    }
    pBackXY[k] = {p0, p1, p2, p3};
    bBackXY[k] = {b0, b1, b2, b3};
}

Board::Outcome Board::Apply(Direction dir) {
    const MovePlan plan = Plan(dir);
    if (!plan.moves()) return plan.outcome;
    const int fromLine = playerIndX, fromRow = playerIndY;
    RecordStep(dir, plan);
    // The box has to leave before the player enters. On a target its cell reads 8; with the
    // player's 2 added first it would read 10, and MoveOccupant would not notice that a box left
    // the target.
    if (plan.outcome == Outcome::Push)
        MoveOccupant(plan.nextLine, plan.nextRow, plan.boxToLine, plan.boxToRow, TileType::BOX);
    MoveOccupant(fromLine, fromRow, plan.nextLine, plan.nextRow, TileType::PLAYER);
    return plan.outcome;
}

}  // namespace puzzle
