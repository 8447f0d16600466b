#pragma once
// The pause screen (step Pause), an overlay on the puzzle screen: back to the level
// selection, continue, restart.

#include "platform/engine/Component.h"
#include "platform/engine/ui/Button.h"
#include "puzzle/GameState.h"

class ViewPause : public platform::Component {
public:
    platform::Button* buttonMenu = nullptr;
    platform::Button* buttonGoon = nullptr;
    platform::Button* buttonRestart = nullptr;
    GameState upState = GameState::GamePlay;  // written by the puzzle screen each time it pauses

    void ClickMenu();
    void ClickGoon();
    void ClickRestart();

protected:
    void Start() override;
};
