/*
 * Centres the fitted canvas in the window and converts its sizes and points to y-down pixels.
 */
#include "platform/sdl/CanvasTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

CanvasTransform::CanvasTransform(int windowWidth, int windowHeight)
    : windowWidth_(std::max(windowWidth, 1)), windowHeight_(std::max(windowHeight, 1)) {
    fit_ = CanvasFit::forWindow({static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)});
    // The spare space is halved between two bars: a canvas 720 pixels high in an 800-pixel window
    // starts at 40.
    offsetX_ = (windowWidth_ - fit_.canvas.x * fit_.scale) * 0.5f;
    offsetY_ = (windowHeight_ - fit_.canvas.y * fit_.scale) * 0.5f;
}

int CanvasTransform::canvasPixelWidth() const { return static_cast<int>(std::lround(fit_.canvas.x * fit_.scale)); }

int CanvasTransform::canvasPixelHeight() const { return static_cast<int>(std::lround(fit_.canvas.y * fit_.scale)); }

Vec2 CanvasTransform::canvasToDrawPixels(Vec2 canvas) const {
    Vec2 window = fit_.toWindow(canvas);
    // Flips y: the bottom edge, 0, becomes windowHeight_.
    return {window.x, windowHeight_ - window.y};
}

}  // namespace platform
