#include "screens/ViewSelectMap.h"

void ViewSelectMap::Start() {}
void ViewSelectMap::InitData() {}
void ViewSelectMap::ClickBack() {}
void ViewSelectMap::ClickLeft() {}
void ViewSelectMap::ClickRight() {}
void ViewSelectMap::ClickPlay() {}
void ViewSelectMap::ClickPlayNot() {}
void ViewSelectMap::RefurshCar() {}
void ViewSelectMap::CreatePreCar() {}
