#include "puzzle/Box.h"

void Box::SetSpriteToNormal() {
    if (image) image->sprite = normalSprite;
}

void Box::SetSpriteToOnTargetSprite() {
    if (image) image->sprite = onTargetSprite;
}

std::vector<platform::GameObject*> Box::Looks() const {
    if (!image) return {};
    return {&image->gameObject()};
}
