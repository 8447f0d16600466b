#include "screens/ViewController.h"

ViewController* ViewController::instance = nullptr;

void ViewController::Awake() { instance = this; }
void ViewController::Start() { currentUIStep = UIStep::Menu; }
void ViewController::Update(float) {}
void ViewController::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void ViewController::ShowOrHideUI(UIStep, bool, const std::string&, int) {}
platform::GameObject* ViewController::panelObject(UIStep) const { return nullptr; }
void ViewController::setUp(UIStep, UIStep, const std::string&, int) {}
