#include "platform/sdl/CanvasTransform.h"

#include <algorithm>

namespace platform {

CanvasTransform::CanvasTransform(int windowWidth, int windowHeight)
    : windowWidth_(std::max(windowWidth, 1)), windowHeight_(std::max(windowHeight, 1)) {
    scale_ = std::min(windowWidth_ / kCanvasWidth, windowHeight_ / kCanvasHeight);
    offsetX_ = (windowWidth_ - kCanvasWidth * scale_) * 0.5f;
    offsetY_ = (windowHeight_ - kCanvasHeight * scale_) * 0.5f;
}

Vec2 CanvasTransform::canvasToDrawPixels(Vec2 canvas) const {
    return {offsetX_ + (canvas.x + kCanvasWidth * 0.5f) * scale_,
            offsetY_ + (kCanvasHeight * 0.5f - canvas.y) * scale_};
}

Vec2 CanvasTransform::pointerPixelsToCanvas(Vec2 pixelsYUp) const {
    float yDown = windowHeight_ - pixelsYUp.y;
    return {(pixelsYUp.x - offsetX_) / scale_ - kCanvasWidth * 0.5f,
            kCanvasHeight * 0.5f - (yDown - offsetY_) / scale_};
}

Vec2 CanvasTransform::canvasToPointerPixels(Vec2 canvas) const {
    Vec2 draw = canvasToDrawPixels(canvas);
    return {draw.x, windowHeight_ - draw.y};
}

}  // namespace platform
