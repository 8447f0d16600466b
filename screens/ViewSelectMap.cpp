#include "screens/ViewSelectMap.h"

#include <string>

#include "player/LocalData.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

void ViewSelectMap::Start() {
    ButtonBack->onClick.AddListener([this] { ClickBack(); });
    buttonLeft->onClick.AddListener([this] { ClickLeft(); });
    buttonRight->onClick.AddListener([this] { ClickRight(); });
    buttonPlay->onClick.AddListener([this] { ClickPlay(); });
    buttonPlayNot->onClick.AddListener([this] { ClickPlayNot(); });
}

void ViewSelectMap::InitData() {
    objParentCar->transform().localScale = platform::Vec3::uniform(0.2f);
    objParentCar->TweenScale(1.0f, 0.1f);
    textGold->text = std::to_string(Session().Save().GetGold());
}

void ViewSelectMap::ClickBack() {
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    if (!controller) return;
    controller->GotoScreen(UIStep::SelectLevel);
}

void ViewSelectMap::ClickPlayNot() { PlayButtonClick(); }

// The map carousel has no content: browsing and playing do nothing.
void ViewSelectMap::ClickLeft() {}
void ViewSelectMap::ClickRight() {}
void ViewSelectMap::ClickPlay() {}
void ViewSelectMap::RefurshCar() {}
void ViewSelectMap::CreatePreCar() {}
