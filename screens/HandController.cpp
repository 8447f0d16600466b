#include "screens/HandController.h"

#include "platform/engine/Input.h"
#include "puzzle/GameController.h"

int HandController::thirdConfirmKey() { return GameController::DEBUG ? platform::Key::Return : 10; }
bool HandController::confirmKeyDown(const platform::Input& input) {
    return input.GetKeyDown(platform::Key::P) || input.GetKeyDown(platform::Key::JoystickButton0) ||
           input.GetKeyDown(thirdConfirmKey());
}
void HandController::Start() {}
void HandController::Update(float) {}
void HandController::InitHandIndex() {}
void HandController::InitAllButton() {}
void HandController::ClickUp() {}
void HandController::ClickDown() {}
void HandController::ClickLeft() {}
void HandController::ClickRight() {}
void HandController::ClickSureDown() {}
void HandController::ClickSureUp() {}
void HandController::ClickReturn() {}
void HandController::ClickBack(platform::Button* btn) {
    if (btn) btn->Press();
}
void HandController::moveTo() {}
