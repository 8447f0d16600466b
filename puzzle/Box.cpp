#include "puzzle/Box.h"

void Box::SetSpriteToNormal() {
    if (image) image->sprite = normalSprite;
}

void Box::SetSpriteToOnTargetSprite() {
    if (image) image->sprite = onTargetSprite;
}
