/*
 * Puts the sprite chosen by index on the wall's image.
 */
#include "puzzle/Wall.h"

void Wall::InitData(int index) {
    if (!image || index < 0 || index >= static_cast<int>(sprites.size())) return;
    image->sprite = sprites[static_cast<std::size_t>(index)];
}
