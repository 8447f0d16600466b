#include "screens/ViewSelect.h"

void ViewSelect::Awake() {}
void ViewSelect::Start() {}
void ViewSelect::Update(float) {}
void ViewSelect::InitData() {}
void ViewSelect::RefrushPanelButtonLevel() {}
void ViewSelect::CreatePreCar(std::int32_t, platform::Vec3) {}
void ViewSelect::RestHandBtnPos() {}
void ViewSelect::ClickHandFun(int) {}
void ViewSelect::ClickLeft() {}
void ViewSelect::ClickRight() {}
void ViewSelect::ClickBack() {}
void ViewSelect::updateSwipe() {}
