#include "screens/ViewLogo.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/log/DebugLog.h"
#include "screens/HandController.h"

void ViewLogo::Start() {
    async = engine().LoadSceneAsync(GAME_SCENE);
    if (async) async->allowSceneActivation = false;
    else platform::DebugLog::error("the game scene could not be loaded in the background");
}

void ViewLogo::Update(float) {
    if (!async) return;
    platform::DebugLog::debug(std::to_string(static_cast<int>(async->progress() * 100)));
    const platform::Input& in = input();
    if (in.GetKeyUp(platform::Key::P) || in.GetKeyUp(platform::Key::JoystickButton0) ||
        in.GetKeyUp(HandController::thirdConfirmKey()) || in.anyKey() || in.anyKeyDown())
        async->allowSceneActivation = true;
}
