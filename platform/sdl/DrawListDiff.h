#pragma once
// What changed between two DrawLists, in window pixels, so that a frame in which one star
// pulses redraws the star's corner of the screen and not the whole screen.

#include <SDL2/SDL.h>

#include "platform/engine/Backend.h"
#include "platform/sdl/CanvasTransform.h"

namespace platform {

class DrawListDiff {
public:
    static bool sameItem(const DrawItem& a, const DrawItem& b);
    static bool sameList(const DrawList& a, const DrawList& b);
    // Index of the first item that differs (the shorter size when one list starts the other).
    static size_t firstDifference(const DrawList& a, const DrawList& b);
    // Pixels (y down) an item may touch, with a margin for filtering and glyph ink.
    static SDL_Rect pixelBounds(const DrawItem& item, const CanvasTransform& transform);
    // The window area to redraw to go from before to after, clipped to the canvas. False when
    // the whole canvas must be drawn (different clear colour, or most of it changed). Items
    // that came or went count with the changed run between the lists' common start and end.
    // An empty area (w == 0) means nothing changed.
    static bool changedArea(const DrawList& before, const DrawList& after, const CanvasTransform& transform,
                            SDL_Rect& area);
};

}  // namespace platform
