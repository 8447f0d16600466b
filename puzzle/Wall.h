#pragma once
// A wall piece; its look alternates from one row to the next.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Image.h"

class Wall : public platform::Component {
public:
    std::vector<platform::SpriteId> sprites;  // at least 2
    platform::Image* image = nullptr;

    // Shows sprites[index]; an index without a sprite leaves the look as it is.
    void InitData(int index);
};
