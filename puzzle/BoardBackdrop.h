#pragma once
// The background of the puzzle board: one of two looks by level (day and dusk), and in the
// upright layout the play mat apart from it, under the board, in the same look.

#include <array>
#include <cstdint>

#include "platform/engine/ui/Image.h"

struct BoardBackdrop {
    platform::Image* imageMapBack = nullptr;
    std::array<platform::SpriteId, 2> spriteMapBack{-1, -1};
    platform::Image* imageMat = nullptr;  // the play mat apart from the background (portrait layout)
    std::array<platform::SpriteId, 2> spriteMat{-1, -1};
    std::int32_t curMapIndex = 0;  // the look in use

    // The look of a level (counted from 0).
    void Show(std::int32_t level) {
        curMapIndex = level % 2;
        if (curMapIndex < 0) return;
        const auto look = static_cast<std::size_t>(curMapIndex);
        if (imageMapBack) imageMapBack->sprite = spriteMapBack[look];
        if (imageMat) imageMat->sprite = spriteMat[look];
    }
};
