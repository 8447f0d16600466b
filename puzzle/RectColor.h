#pragma once
// A floor piece; all floor of a level has one of three looks, chosen by the level.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Image.h"

class RectColor : public platform::Component {
public:
    std::vector<platform::SpriteId> sprites;  // at least 3
    platform::Image* image = nullptr;

    // Shows sprites[_pos]; _index is not used. A _pos without a sprite leaves the look.
    void InitData(int _index, int _pos);
};
