#include "account/ViewChangePassword.h"
#include "app/scene/AccountBuilders.h"
#include "app/scene/AccountWidgets.h"

using namespace platform;

// The password dialog over the login screen, laid out like the registration dialog: the
// shared account form, then change the password and back.
ViewChangePassword* BuildChangePasswordPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewChangePassword", true);
    ViewChangePassword* screen = panel->AddComponent<ViewChangePassword>();
    const AccountFormButtons buttons =
        BuildAccountForm(*panel, *screen, sprite,
                         {"ui/panel_password.svg", "Reset password", "New password", "New password again",
                          "buttonEnter", "Change password", "buttonBack", "Back"});
    screen->buttonEnter = buttons.main;
    screen->buttonBack = buttons.back;
    return screen;
}
