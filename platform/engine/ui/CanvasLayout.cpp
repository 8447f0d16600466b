#include "platform/engine/ui/CanvasLayout.h"

#include "platform/engine/Engine.h"

namespace platform {

void CanvasLayout::Apply() {
    applied_ = engine().canvasFit().canvas;
    if (onLayout) onLayout(applied_);
}

void CanvasLayout::ApplyWhenTurned() {
    const Vec2 canvas = engine().canvasFit().canvas;
    if (canvas.x != applied_.x || canvas.y != applied_.y) Apply();
}

void CanvasLayout::Start() {
    started_ = true;
    Apply();
}

void CanvasLayout::OnEnable() {
    if (started_) ApplyWhenTurned();
}

void CanvasLayout::Update(float /*dt*/) { ApplyWhenTurned(); }

}  // namespace platform
