#include "account/ViewChangePassword.h"
#include "app/scene/AccountBuilders.h"
#include "app/scene/AccountWidgets.h"

using namespace platform;

// The password dialog over the login screen, laid out like the registration dialog: the
// account's e-mail address, the new password with the hint button, the confirmation, the
// reset code beside the button that has it e-mailed, the hint line, then confirm and back.
ViewChangePassword* BuildChangePasswordPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewChangePassword", true);
    ViewChangePassword* screen = panel->AddComponent<ViewChangePassword>();
    GameObject& dialog = *AddAccountDialog(*panel, sprite, "ui/panel_password.svg", "Reset password", 96);

    const AccountFieldRows rows =
        AddAccountFieldRows(dialog, sprite, "New password", "New password again", ViewChangePassword::CODE_BUTTON_IDLE);
    WireAccountFieldRows(*screen, rows);

    screen->buttonEnter =
        AddTextButton(dialog, sprite, "buttonEnter", "ui/frame_button_green.svg", "Change password", {-175, -250, 0});
    screen->buttonBack =
        AddTextButton(dialog, sprite, "buttonBack", "ui/frame_button_blue.svg", "Back", {175, -250, 0});

    AccountScreenKeys& keys = screen->keys;
    rows.AddToKeys(keys);
    keys.AddButton(screen->buttonEnter);
    keys.AddButton(screen->buttonBack);
    keys.submitField = rows.textCode;
    keys.mainButton = screen->buttonEnter;
    keys.backButton = screen->buttonBack;
    keys.marker = AddFocusMarker(dialog, sprite);
    return screen;
}
