#pragma once
// The exit confirmation (step ExitPanel), an overlay on the main menu; Yes saves the save
// data of the session it is given.

#include "platform/engine/Component.h"
#include "platform/engine/ui/Button.h"
#include "player/GameSession.h"

class ViewGameExit : public platform::Component, public GivenSession {
public:
    platform::Button* ButtonYes = nullptr;
    platform::Button* ButtonNo = nullptr;
    platform::GameObject* imgBackRect = nullptr;

    void InitData();
    void ButtonYesClick();
    void ButtonNoClick();

protected:
    void Start() override;
};
