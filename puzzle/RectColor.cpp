#include "puzzle/RectColor.h"

void RectColor::InitData(int /*_index*/, int _pos) {
    if (!image || _pos < 0 || _pos >= static_cast<int>(sprites.size())) return;
    image->sprite = sprites[static_cast<std::size_t>(_pos)];
}
