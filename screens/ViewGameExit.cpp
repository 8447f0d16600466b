#include "screens/ViewGameExit.h"

void ViewGameExit::Start() {}
void ViewGameExit::InitData() {}
void ViewGameExit::ButtonYesClick() {}
void ViewGameExit::ButtonNoClick() {}
