#pragma once
// A level as the level tool and the solver work with it: the ground of every cell and where
// the boxes and the player start. Converts from and to the catalogue's text grid and to the
// game's tile codes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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
// The same codes as a [line][row] grid, as the board takes them.
TileGrid tileGrid(const Level& level);

// A fingerprint of a grid's tile codes (32-bit FNV-1a over the codes line after line), never 0,
// so that a record made on one grid can tell when the grid has changed.
std::int32_t gridFingerprint(const std::int32_t* codes, int count);

}  // namespace puzzle
