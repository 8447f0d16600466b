#include "platform/sdl/CanvasTransform.h"

#include <algorithm>

namespace platform {

CanvasTransform::CanvasTransform(int windowWidth, int windowHeight)
    : windowWidth_(std::max(windowWidth, 1)), windowHeight_(std::max(windowHeight, 1)) {
    fit_ = CanvasFit::forWindow({static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)});
    offsetX_ = (windowWidth_ - kCanvasWidth * fit_.scale) * 0.5f;
    offsetY_ = (windowHeight_ - kCanvasHeight * fit_.scale) * 0.5f;
}

Vec2 CanvasTransform::canvasToDrawPixels(Vec2 canvas) const {
    Vec2 window = fit_.toWindow(canvas);
    return {window.x, windowHeight_ - window.y};
}

}  // namespace platform
