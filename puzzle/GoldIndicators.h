#pragma once
// The floating gold amounts of the puzzle screen (PrefabGoldJian): each a copy of the
// indicator template under parentGoldJian, starting where mbPos stands.

#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

struct GoldIndicators {
    platform::Template prefabGoldJian;
    platform::GameObject* parentGoldJian = nullptr;
    platform::GameObject* mbPos = nullptr;

    // Shows an amount (-50 after a paid undo); nothing without the template or its parent.
    void Show(int num) const;
};
