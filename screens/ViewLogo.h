#pragma once
// The logo scene's component: loads the game scene "Game" in the background and lets it
// take over once the player presses a key.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/SceneLoad.h"

class ViewLogo : public platform::Component {
public:
    static constexpr const char* GAME_SCENE = "Game";

    std::shared_ptr<platform::SceneLoad> async;

protected:
    void Start() override;
    void Update(float dt) override;
};
