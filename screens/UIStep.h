#pragma once
// The screens of the game scene. The values are fixed: other screens store and compare them.
// A value outside 0..9 is allowed through ShowOrHideUI and names no screen.

#include <cstdint>

enum class UIStep : std::int32_t {
    Menu = 0,
    ExitPanel = 1,
    SelectLevel = 2,
    SelectMap = 3,
    TipsPanel = 4,
    Game = 5,
    Pause = 6,
    Win = 7,
    Lose = 8,
    Shop = 9,
};
