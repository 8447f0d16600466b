#pragma once
// The main menu (step Menu): start, sound on/off, shop, exit, and for a player logged in
// with an account the user id with a button that copies it to the clipboard.

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "player/GameSession.h"

// The account data and the save are those of the session it is given.
class ViewMenu : public platform::Component, public GivenSession {
public:
    static constexpr float COPY_NOTICE_SECONDS = 0.8f;

    platform::Button* buttonStart = nullptr;
    platform::Button* buttonSound = nullptr;
    platform::Button* buttonExit = nullptr;
    platform::Button* buttonShop = nullptr;
    platform::Image* ImageSound = nullptr;
    std::array<platform::SpriteId, 2> spriteSound{-1, -1};  // 0 = sound off, 1 = sound on
    platform::Label* textVisitor = nullptr;
    platform::Label* textUserID = nullptr;
    platform::Button* buttonCopy = nullptr;
    platform::Label* textHasCopy = nullptr;

    void StartClick();
    void ClickSound();
    void ExitClick();
    void ClickShop();
    void ClickCopy();
    // Fills the user-id line; called by the login screen each time it hides.
    void InitUseId();
    void HideTextHasCopy();

protected:
    void Start() override;
};
