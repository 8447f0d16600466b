#include "puzzle/SlidingPiece.h"

#include <algorithm>

#include "platform/engine/Scene.h"

namespace {

// Ease-out cubic: fast off the old cell, settling gently on the new one.
float easeOut(float u) {
    const float rest = 1 - u;
    return 1 - rest * rest * rest;
}

}  // namespace

void SlidingPiece::SlideTo(platform::Vec3 cellPosition) {
    start_ = transform().localPosition - cellPosition;
    transform().localPosition = cellPosition;
    elapsed_ = 0;
    PlaceLooks();
    OnSlideStart();
}

platform::Vec3 SlidingPiece::slideOffset() const {
    if (!sliding()) return {};
    const float left = 1 - easeOut(elapsed_ / SLIDE_SECONDS);
    return {start_.x * left, start_.y * left, start_.z * left};
}

void SlidingPiece::Update(float dt) {
    if (!sliding()) return;
    elapsed_ = std::min(SLIDE_SECONDS, elapsed_ + std::max(dt, 0.0f));
    PlaceLooks();
    if (sliding())
        scene().markAnimating();
    else
        OnSlideEnd();
}

void SlidingPiece::PlaceLooks() const {
    // The looks sit inside the piece, whose scale (1/1.1, or mirrored) applies to them.
    const platform::Vec3 scale = transform().localScale;
    const platform::Vec3 shift = slideOffset();
    const platform::Vec3 local{scale.x != 0 ? shift.x / scale.x : 0, scale.y != 0 ? shift.y / scale.y : 0, 0};
    for (platform::GameObject* look : Looks())
        if (look && look != &gameObject()) look->transform().localPosition = local;
}
