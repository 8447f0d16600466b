#pragma once
// A position of a level: the ground of every cell and where the boxes and the player stand.
// The level tool, the solver, the help and the puzzle screen all work with it, and the rules
// of a move are here once: a move walks onto an empty floor or target cell, pushes one box
// onto such a cell, or is blocked (a wall, air, the grid's edge, a box that cannot move); a
// move wins the level when it pushes a box onto a target and every target then holds a box.
// Converts from and to the catalogue's text grid and the game's tile codes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/core/Grid.h"

namespace puzzle {

enum class Ground : std::uint8_t { Air, Floor, Wall, Target };

// Cell characters of the text grid.
inline constexpr char kAirChar = ' ';
inline constexpr char kFloorChar = '-';
inline constexpr char kWallChar = '#';
inline constexpr char kTargetChar = '.';
inline constexpr char kBoxChar = '$';
inline constexpr char kBoxOnTargetChar = '*';
inline constexpr char kPlayerChar = '@';
inline constexpr char kPlayerOnTargetChar = '+';

struct GridFault {
    int line = -1;  // grid line 0..15, -1 for a fault of the whole grid
    int row = -1;
    std::string message;
};

enum class MoveOutcome {
    Walk,        // onto an empty floor or target cell
    Push,        // a box ahead moves on by one cell
    Blocked,     // a wall, air or the grid's edge ahead
    BoxBlocked,  // a box ahead that cannot move
};

// What a move in one direction does from a position, worked out without doing it.
struct MovePlan {
    MoveOutcome outcome = MoveOutcome::Blocked;
    Direction direction = Direction::DOWN;
    Cell from = -1, to = -1;        // the player's cells
    Cell boxFrom = -1, boxTo = -1;  // the pushed box's cells, for a push

    bool moves() const { return outcome == MoveOutcome::Walk || outcome == MoveOutcome::Push; }
    bool push() const { return outcome == MoveOutcome::Push; }
    // The move as its letter: lower case a walk, upper case a push.
    std::string letter() const;
};

struct Level {
    std::array<Ground, kCells> ground{};  // value-initialised: all Air
    std::vector<Cell> boxes;              // sorted
    Cell player = -1;

    bool walkable(Cell cell) const {
        return ground[cell] == Ground::Floor || ground[cell] == Ground::Target;
    }
    bool isTarget(Cell cell) const { return ground[cell] == Ground::Target; }
    bool hasBox(Cell cell) const;
    std::vector<Cell> targets() const;
    int boxesOnTargets() const;
    int walkableCount() const;
    int targetCount() const;
    // A walkable cell without a box: where the player may step and a box may be pushed.
    bool freeCell(Cell cell) const { return cell >= 0 && walkable(cell) && !hasBox(cell) && cell != player; }

    MovePlan plan(Direction d) const;
    // The position after one move: a move letter of the plan here (a push exactly in upper
    // case). Nothing for a move that cannot be made here or for any other text.
    std::optional<Level> execute(std::string_view move) const;
    // Carries out a planned move; the plan must be this position's.
    Level after(const MovePlan& move) const;
    // Whether `move`, which led here, won the level: it pushed a box onto a target and every
    // target now holds a box.
    bool wonBy(const MovePlan& move) const;

    bool operator==(const Level&) const = default;
};

// Reads 16 text lines (each at most 16 characters, padded with air). Faults: a line that is
// too long, an unknown character, no player or a second player.
std::optional<GridFault> parseGrid(const std::array<std::string, kLines>& lines, Level& out);

// The conditions every catalogue grid keeps besides having one player: the walkable area is
// closed by walls inside the grid, lines 0 and 15 are air, at least one box, and no more
// targets than boxes.
std::optional<GridFault> checkConditions(const Level& level);

// The 16 text lines of a level, trailing air removed.
std::array<std::string, kLines> gridText(const Level& level);

char cellChar(const Level& level, Cell cell);

// The game's tile code of every cell (AIR -1, floor 0, wall 1, player 2, box 3, target 5,
// player on target 7, box on target 8), line after line.
std::array<std::int32_t, kCells> tileCodes(const Level& level);
// The tile code of one cell.
std::int32_t tileCodeAt(const Level& level, Cell cell);
// The same codes as a [line][row] grid, as the puzzle screen shows them.
TileGrid tileGrid(const Level& level);
// The position a grid of tile codes shows (codes from 5 up are targets, 3 and 8 boxes, 2 and 7
// the player: the last one, line after line; none, -1, when there is none).
Level levelOfTiles(const TileGrid& grid);

}  // namespace puzzle
