#include "screens/ViewWin.h"

void ViewWin::Start() {}
void ViewWin::InitData(int resultType) { type = resultType; }
void ViewWin::ClickMenu() {}
void ViewWin::ClickNext() {}
void ViewWin::ClickShop() {}
