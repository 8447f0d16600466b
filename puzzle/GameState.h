#pragma once
// The states of the puzzle screen. GamePlay, GamePause and GameWin are the ones the game
// enters; the values are fixed because other screens store and compare them.

#include <cstdint>

enum class GameState : std::int32_t {
    GameWait = 0,
    GamePlay = 1,
    GameEnd = 2,
    GamePause = 3,
    GameWin = 4,
    GameLose = 5,
};
