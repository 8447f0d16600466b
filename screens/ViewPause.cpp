#include "screens/ViewPause.h"

void ViewPause::Start() {}
void ViewPause::ClickMenu() {}
void ViewPause::ClickGoon() {}
void ViewPause::ClickRestart() {}
