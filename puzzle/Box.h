#pragma once
// A box piece with its two looks: normal, and standing on a target.

#include "platform/engine/Component.h"
#include "platform/engine/ui/Image.h"

class Box : public platform::Component {
public:
    platform::SpriteId normalSprite = -1;
    platform::SpriteId onTargetSprite = -1;
    platform::Image* image = nullptr;

    void SetSpriteToNormal();
    void SetSpriteToOnTargetSprite();
};
