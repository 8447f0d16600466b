#pragma once
// One numbered level button of the level selection, made from a template per page.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"

class PrefabButtonLevel : public platform::Component {
public:
    std::int32_t index = 0;
    platform::Label* textNum = nullptr;
    platform::Image* imageLock = nullptr;

    void InitData(std::int32_t index);
    // Opens the level when it is unlocked, otherwise shows "level not  open".
    void ClickLevel();

protected:
    void Start() override;
};
