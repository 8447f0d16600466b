#pragma once
// A box piece with its two looks: normal, and standing on a target. Its image sits on a
// child object, so that a push slides the look to the new cell (SlidingPiece).

#include <vector>

#include "platform/engine/ui/Image.h"
#include "puzzle/SlidingPiece.h"

class Box : public SlidingPiece {
public:
    platform::SpriteId normalSprite = -1;
    platform::SpriteId onTargetSprite = -1;
    platform::Image* image = nullptr;

    void SetSpriteToNormal();
    void SetSpriteToOnTargetSprite();

protected:
    std::vector<platform::GameObject*> Looks() const override;
};
