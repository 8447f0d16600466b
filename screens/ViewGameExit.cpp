#include "screens/ViewGameExit.h"

#include "platform/engine/Engine.h"
#include "player/AudioManager.h"
#include "player/LocalData.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

void ViewGameExit::Start() {
    ButtonYes->onClick.AddListener([this] { ButtonYesClick(); });
    ButtonNo->onClick.AddListener([this] { ButtonNoClick(); });
}

void ViewGameExit::InitData() {
    imgBackRect->transform().localScale = platform::Vec3::uniform(0.2f);
    imgBackRect->TweenScale(1.0f, 0.1f);
}

void ViewGameExit::ButtonYesClick() {
    if (!IsCurrentStep(UIStep::ExitPanel)) return;
    Session().Save().SaveLocalData();
    PlayButtonClick();
    engine().Quit();
}

void ViewGameExit::ButtonNoClick() {
    if (!IsCurrentStep(UIStep::ExitPanel)) return;
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    controller->ClosePanel(UIStep::ExitPanel, UIStep::Menu);
}
