#include "screens/ViewMenu.h"

void ViewMenu::Start() {}
void ViewMenu::StartClick() {}
void ViewMenu::ClickSound() {}
void ViewMenu::ExitClick() {}
void ViewMenu::ClickShop() {}
void ViewMenu::ClickCopy() {}
void ViewMenu::InitUseId() {}
void ViewMenu::HideTextHasCopy() {}
