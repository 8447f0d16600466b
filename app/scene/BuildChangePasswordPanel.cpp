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

    screen->textAcc = AddInputField(dialog, sprite, "textAcc", "ui/icon_mail.svg", "E-mail address", {20, 180, 0}, 540);
    screen->textPass =
        AddInputField(dialog, sprite, "textPass", "ui/icon_lock.svg", "New password", {20, 96, 0}, 540, true);
    screen->buttonPassInfo = AddIconButton(dialog, "buttonPassInfo", sprite("ui/button_info.svg"), {335, 96, 0});
    screen->textPassCor =
        AddInputField(dialog, sprite, "textPassCor", "ui/icon_lock.svg", "New password again", {20, 12, 0}, 540, true);
    screen->textCode =
        AddInputField(dialog, sprite, "textCode", "ui/icon_key.svg", "Code", {-110, -72, 0}, 280);
    screen->buttonCode = AddTextButton(dialog, sprite, "buttonCode", "ui/frame_button_wide_blue.svg",
                                       ViewChangePassword::CODE_BUTTON_IDLE, {165, -72, 0}, 22, {250, 76});
    screen->textButtonCode = screen->buttonCode->gameObject().Find("caption")->GetComponent<Label>();
    screen->textPassInfo = &AddLabel(dialog, "textPassInfo", "At least 3 characters, typed the same twice.", 26,
                                     {20, -142, 0}, {640, 36}, screenstyle::INK)
                                ->gameObject();

    screen->buttonEnter =
        AddTextButton(dialog, sprite, "buttonEnter", "ui/frame_button_green.svg", "Change password", {-175, -250, 0});
    screen->buttonBack =
        AddTextButton(dialog, sprite, "buttonBack", "ui/frame_button_blue.svg", "Back", {175, -250, 0});

    AccountScreenKeys& keys = screen->keys;
    keys.AddField(screen->textAcc);
    keys.AddField(screen->textPass);
    keys.AddButton(screen->buttonPassInfo);
    keys.AddField(screen->textPassCor);
    keys.AddField(screen->textCode);
    keys.AddButton(screen->buttonCode);
    keys.AddButton(screen->buttonEnter);
    keys.AddButton(screen->buttonBack);
    keys.submitField = screen->textCode;
    keys.mainButton = screen->buttonEnter;
    keys.backButton = screen->buttonBack;
    keys.marker = AddFocusMarker(dialog, sprite);
    return screen;
}
