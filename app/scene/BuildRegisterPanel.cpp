#include "account/ViewRegister.h"
#include "app/scene/AccountBuilders.h"
#include "app/scene/AccountWidgets.h"

using namespace platform;

// The registration dialog over the login screen: the shared account form, then register and
// back to the login along the bottom.
ViewRegister* BuildRegisterPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewRegister", true);
    ViewRegister* screen = panel->AddComponent<ViewRegister>();
    const AccountFormButtons buttons =
        BuildAccountForm(*panel, *screen, sprite,
                         {"ui/panel_register.svg", "Register", "Password", "Password again", "buttonRegister",
                          "Register", "buttonLogin", "Back to login"});
    screen->buttonRegister = buttons.main;
    screen->buttonLogin = buttons.back;
    return screen;
}
