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

    screen->textAcc = AddInputField(dialog, sprite, "textAcc", "ui/icon_mail.svg", "E-mail address", {20, 180, 0}, 540);
    screen->textPass =
        AddInputField(dialog, sprite, "textPass", "ui/icon_lock.svg", "Password", {20, 96, 0}, 540, true);
    screen->buttonPassInfo = AddIconButton(dialog, "buttonPassInfo", sprite("ui/button_info.svg"), {335, 96, 0});
    screen->textPassCor =
        AddInputField(dialog, sprite, "textPassCor", "ui/icon_lock.svg", "Password again", {20, 12, 0}, 540, true);
    screen->textCode =
        AddInputField(dialog, sprite, "textCode", "ui/icon_key.svg", "Code", {-110, -72, 0}, 280);
    screen->buttonCode = AddTextButton(dialog, sprite, "buttonCode", "ui/frame_button_wide_blue.svg",
                                       ViewRegister::CODE_BUTTON_IDLE, {165, -72, 0}, 22, {250, 76});
    screen->textButtonCode = screen->buttonCode->gameObject().Find("caption")->GetComponent<Label>();
    screen->textPassInfo = &AddLabel(dialog, "textPassInfo", "At least 3 characters, typed the same twice.", 26,
                                     {20, -142, 0}, {640, 36}, screenstyle::INK)
                                ->gameObject();

    screen->buttonRegister =
        AddTextButton(dialog, sprite, "buttonRegister", "ui/frame_button_green.svg", "Register", {-175, -250, 0});
    screen->buttonLogin =
        AddTextButton(dialog, sprite, "buttonLogin", "ui/frame_button_blue.svg", "Back to login", {175, -250, 0});

    AccountScreenKeys& keys = screen->keys;
    keys.AddField(screen->textAcc);
    keys.AddField(screen->textPass);
    keys.AddButton(screen->buttonPassInfo);
    keys.AddField(screen->textPassCor);
    keys.AddField(screen->textCode);
    keys.AddButton(screen->buttonCode);
    keys.AddButton(screen->buttonRegister);
    keys.AddButton(screen->buttonLogin);
    keys.submitField = screen->textCode;
    keys.mainButton = screen->buttonRegister;
    keys.backButton = screen->buttonLogin;
    keys.marker = AddFocusMarker(dialog, sprite);
    return screen;
}
