#pragma once
// Shows a sprite stretched over the object's rect, multiplied by a colour; without a
// sprite it fills the rect with the colour.

#include "platform/engine/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
public:
    SpriteId sprite = -1;

    // Sets the rect size to the sprite's own size (canvas units).
    void SetNativeSize();

    void draw(DrawContext& context, const WorldTransform& world, float groupAlpha) const override;
};

}  // namespace platform
