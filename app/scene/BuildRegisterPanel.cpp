#include "account/ViewRegister.h"
#include "app/scene/AccountBuilders.h"
#include "app/scene/AccountWidgets.h"

using namespace platform;

// The registration dialog over the login screen: the e-mail address, the password with the
// hint button at its right, the confirmation, the code field beside the code button, the
// password hint line, then register and back to the login along the bottom.
ViewRegister* BuildRegisterPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewRegister", true);
    ViewRegister* screen = panel->AddComponent<ViewRegister>();
    GameObject& dialog = *AddAccountDialog(*panel, sprite, "ui/panel_register.svg", "Register", 96);

    const AccountFieldRows rows =
        AddAccountFieldRows(dialog, sprite, "Password", "Password again", ViewRegister::CODE_BUTTON_IDLE);
    WireAccountFieldRows(*screen, rows);

    screen->buttonRegister =
        AddTextButton(dialog, sprite, "buttonRegister", "ui/frame_button_green.svg", "Register", {-175, -250, 0});
    screen->buttonLogin =
        AddTextButton(dialog, sprite, "buttonLogin", "ui/frame_button_blue.svg", "Back to login", {175, -250, 0});

    AccountScreenKeys& keys = screen->keys;
    rows.AddToKeys(keys);
    keys.AddButton(screen->buttonRegister);
    keys.AddButton(screen->buttonLogin);
    keys.submitField = rows.textCode;
    keys.mainButton = screen->buttonRegister;
    keys.backButton = screen->buttonLogin;
    keys.marker = AddFocusMarker(dialog, sprite);
    return screen;
}
