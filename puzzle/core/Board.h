#pragma once
// The rules of the puzzle on one board, with no pieces, sounds or screens: the working grid of
// tile codes, the player's cell, the counts of targets and of boxes on targets, the step count
// and the undo records. A move in one of the four directions walks onto an empty floor or
// target cell, pushes one box onto such a cell, or is blocked; the level is won at the moment
// a box enters a target and every target holds a box.
//
// The puzzle screen holds its board under these names, asks it for each move's outcome and
// then moves the pieces, plays the sounds and changes its state; the level tool and the solver
// replay moves on it.
//
// Grids are indexed [line][row]: line counts from the top, row from the left. A cell beyond
// the edge reads as AIR, so a move stops there even on a grid that is not closed by walls.

#include <array>
#include <cstdint>
#include <vector>

#include "puzzle/core/Direction.h"
#include "puzzle/core/Grid.h"
#include "puzzle/core/TileType.h"

namespace puzzle {

class Board {
public:
    using Grid = TileGrid;
    using StepRecord = std::array<std::int32_t, 4>;

    enum class Outcome {
        Walk,        // onto an empty floor or target cell
        Push,        // a box ahead moves on by one cell
        Blocked,     // a wall or air ahead
        BoxBlocked,  // a box ahead that cannot move
    };

    // What a move would do, worked out without doing it. next is the player's cell after the
    // move, boxTo the pushed box's cell after a push (the box stands on next before it).
    struct MovePlan {
        Outcome outcome = Outcome::Blocked;
        int nextLine = 0, nextRow = 0;
        int boxToLine = -1, boxToRow = -1;

        bool moves() const { return outcome == Outcome::Walk || outcome == Outcome::Push; }
    };

    // What moving one occupant changed besides the codes of its two cells.
    struct OccupantMove {
        bool moved = false;          // false when a cell lies beyond the edge: nothing changed
        bool leftTarget = false;     // a box left a target
        bool reachedTarget = false;  // a box entered a target
        bool won = false;            // ... and every target now holds a box
    };

    // [dir] = {line change, row change}, in the order of Direction.
    std::array<std::array<std::int32_t, 2>, 4> direction{{{1, 0}, {-1, 0}, {0, -1}, {0, 1}}};

    Grid snapshoot{};
    std::int32_t playerIndX = 0;  // the player's line
    std::int32_t playerIndY = 0;  // the player's row
    std::int32_t targetNum = 0;
    std::int32_t currentCompleteNum = 0;
    std::int32_t curStep = 0;

    // Entry k is step k (entry 0 unused); grows as needed.
    std::vector<Direction> dirBackArray;
    std::vector<StepRecord> pBackXY;  // player's way back: to-line, to-row, from-line, from-row
    std::vector<StepRecord> bBackXY;  // box's way back for a push; -1 x 4 for a walk

    Board() = default;
    // A board at the start of the grid's level: counted, no steps.
    explicit Board(const Grid& grid);

    // Counts the targets (cells holding 5, 7 or 8) and the boxes on them and finds the player
    // (the last cell holding 2 or 7, line after line; unchanged when there is none).
    void CountBoard();

    // The cell's code; a cell beyond the edge reads as AIR.
    std::int32_t CellAt(int line, int row) const;
    bool HoldsBox(int line, int row) const;
    MovePlan Plan(Direction dir) const;

    // Moves one occupant, the player (PLAYER) or a box (BOX), from one cell to another: its
    // code leaves the origin and joins the aim, the count of boxes on targets follows and the
    // player's cell with it. Cells beyond the edge change nothing.
    OccupantMove MoveOccupant(int originX, int originY, int aimX, int aimY, TileType tileType);

    // Counts a planned move as the next step and records its way back.
    void RecordStep(Direction dir, const MovePlan& plan);
    // Adds to the step count; taking back never goes below 0.
    void CountStep(int value);
    void AddStepBackData(int p0, int p1, int p2, int p3, int b0, int b1, int b2, int b3);
    void ResetStepRecords();

    // A whole move on the grid alone: planned, counted, recorded and carried out (the box
    // first); a blocked move changes nothing.
    Outcome Apply(Direction dir);

    bool Won() const { return won_; }

private:
    bool won_ = false;
};

}  // namespace puzzle
