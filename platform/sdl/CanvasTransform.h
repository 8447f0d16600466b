#pragma once
// Maps the 1280 x 720 canvas (origin at the centre, y up) uniformly into a window of any
// size, centred with bars on the long side (letterbox or pillarbox).

#include "platform/engine/Backend.h"

namespace platform {

class CanvasTransform {
public:
    CanvasTransform() = default;
    CanvasTransform(int windowWidth, int windowHeight);

    float scale() const { return scale_; }
    // Top-left corner of the canvas area in window pixels (y down, as SDL draws).
    float offsetX() const { return offsetX_; }
    float offsetY() const { return offsetY_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    // Canvas units -> window pixels with y down (for drawing).
    Vec2 canvasToDrawPixels(Vec2 canvas) const;
    // Window pixels with y up (as pointer events carry them) <-> canvas units.
    Vec2 pointerPixelsToCanvas(Vec2 pixelsYUp) const;
    Vec2 canvasToPointerPixels(Vec2 canvas) const;

private:
    int windowWidth_ = static_cast<int>(kCanvasWidth);
    int windowHeight_ = static_cast<int>(kCanvasHeight);
    float scale_ = 1.0f;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
};

}  // namespace platform
