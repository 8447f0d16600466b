#pragma once
// The engine's CanvasFit (canvas units <-> window pixels with y up) plus what drawing with
// SDL needs: pixels with y down and the canvas area inside the bars.

#include "platform/engine/Backend.h"

namespace platform {

class CanvasTransform {
public:
    CanvasTransform() : CanvasTransform(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)) {}
    CanvasTransform(int windowWidth, int windowHeight);

    float scale() const { return fit_.scale; }
    // The canvas in canvas units: 1280 x 720, or 720 x 1280 in a portrait window.
    Vec2 canvasSize() const { return fit_.canvas; }
    // The canvas area inside the bars, in window pixels with y down.
    int canvasPixelWidth() const;
    int canvasPixelHeight() const;
    // Top-left corner of the canvas area in window pixels (y down, as SDL draws).
    float offsetX() const { return offsetX_; }
    float offsetY() const { return offsetY_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    // Canvas units -> window pixels with y down (for drawing).
    Vec2 canvasToDrawPixels(Vec2 canvas) const;
    // Window pixels with y up (as pointer events carry them) <-> canvas units.
    Vec2 pointerPixelsToCanvas(Vec2 pixelsYUp) const { return fit_.toCanvas(pixelsYUp); }
    Vec2 canvasToPointerPixels(Vec2 canvas) const { return fit_.toWindow(canvas); }

private:
    int windowWidth_;
    int windowHeight_;
    CanvasFit fit_;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
};

}  // namespace platform
