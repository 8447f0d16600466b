#pragma once
// Cell indexing and directions of the 16 x 16 board as the level tool sees it.
// A cell is line * 16 + row; line counts from the top, row from the left.

#include <array>
#include <cstdint>

namespace leveltool {

inline constexpr int kLines = 16;
inline constexpr int kRows = 16;
inline constexpr int kCells = kLines * kRows;

using Cell = int;

constexpr int lineOf(Cell cell) { return cell / kRows; }
constexpr int rowOf(Cell cell) { return cell % kRows; }
constexpr Cell cellAt(int line, int row) { return line * kRows + row; }

// Same order and values as the game's Direction.
enum class Direction : std::uint8_t { Down = 0, Up = 1, Left = 2, Right = 3 };

inline constexpr std::array<Direction, 4> kDirections = {Direction::Down, Direction::Up,
                                                         Direction::Left, Direction::Right};

constexpr int offset(Direction d) {
    switch (d) {
        case Direction::Down: return kRows;
        case Direction::Up: return -kRows;
        case Direction::Left: return -1;
        case Direction::Right: return 1;
    }
    return 0;
}

constexpr Direction opposite(Direction d) {
    switch (d) {
        case Direction::Down: return Direction::Up;
        case Direction::Up: return Direction::Down;
        case Direction::Left: return Direction::Right;
        case Direction::Right: return Direction::Left;
    }
    return d;
}

constexpr bool isHorizontal(Direction d) { return d == Direction::Left || d == Direction::Right; }

// Move notation: u d l r walk, U D L R push.
constexpr char walkLetter(Direction d) { return "dulr"[static_cast<int>(d)]; }
constexpr char pushLetter(Direction d) { return "DULR"[static_cast<int>(d)]; }

struct MoveLetter {
    Direction direction;
    bool push;
};

// False for any character that is not one of the eight move letters.
constexpr bool parseMoveLetter(char c, MoveLetter& out) {
    switch (c) {
        case 'd': out = {Direction::Down, false}; return true;
        case 'u': out = {Direction::Up, false}; return true;
        case 'l': out = {Direction::Left, false}; return true;
        case 'r': out = {Direction::Right, false}; return true;
        case 'D': out = {Direction::Down, true}; return true;
        case 'U': out = {Direction::Up, true}; return true;
        case 'L': out = {Direction::Left, true}; return true;
        case 'R': out = {Direction::Right, true}; return true;
        default: return false;
    }
}

}  // namespace leveltool
