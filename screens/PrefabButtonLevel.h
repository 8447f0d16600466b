#pragma once
// One numbered level button of the level selection, made from a template per page. An open
// level shows its progress: a star and the best step count once solved, "skipped" when it was
// passed by a skip, as the save of the session the level selection hands it says.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "player/GameSession.h"

class PrefabButtonLevel : public platform::Component, public GivenSession {
public:
    std::int32_t index = 0;
    platform::Label* textNum = nullptr;
    platform::Image* imageLock = nullptr;
    platform::Image* imageSolved = nullptr;
    platform::Label* textBest = nullptr;     // "best N" of a solved level
    platform::Label* textSkipped = nullptr;  // "skipped"

    void InitData(std::int32_t index);
    // Opens the level when it is unlocked, otherwise shows "level not  open".
    void ClickLevel();

protected:
    void Start() override;
};
