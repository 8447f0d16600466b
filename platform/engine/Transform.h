#pragma once
// The placement of a scene object relative to its parent. Positions are the centre of the
// object's rect, in the parent's units (canvas units at the top); y grows upwards.

#include "platform/engine/Vec3.h"

namespace platform {

struct Transform {
    Vec3 localPosition;
    Vec3 localScale = Vec3::one();
    Vec2 size;  // rect size in local units: hit-testing, layout, images, label boxes
};

// Position and scale of an object in canvas units, composed through its ancestors.
struct WorldTransform {
    Vec3 position;
    Vec3 scale = Vec3::one();

    WorldTransform child(const Transform& local) const {
        return {position + scaled(scale, local.localPosition), scaled(scale, local.localScale)};
    }
    Vec2 toCanvas(Vec2 local) const { return {position.x + scale.x * local.x, position.y + scale.y * local.y}; }
    // False when a zero scale makes the inverse undefined.
    bool toLocal(Vec2 canvas, Vec2& local) const {
        if (scale.x == 0 || scale.y == 0) return false;
        local = {(canvas.x - position.x) / scale.x, (canvas.y - position.y) / scale.y};
        return true;
    }
};

}  // namespace platform
