#include "app/scene/PanelFit.h"
#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/ViewMenu.h"

using namespace platform;

// The main menu: the logo over the meadow, the large start button in the middle between sound
// (left) and exit (right), the shop below; the account's user id and its copy button at the
// top left.
ViewMenu* BuildMenuPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewMenu", true);
    ViewMenu* menu = panel->AddComponent<ViewMenu>();

    AddBackdrop(*panel, sprite);
    AddPicture(*panel, "logo", sprite("logo/logo.svg"), {0, 175, 0});

    menu->spriteSound = {sprite("ui/button_sound_off.svg"), sprite("ui/button_sound_on.svg")};
    menu->buttonStart = AddIconButton(*panel, "buttonStart", sprite("ui/button_start.svg"), {0, -60, 0}, "Play");
    menu->buttonSound = AddIconButton(*panel, "buttonSound", menu->spriteSound[1], {-280, -60, 0}, "Sound");
    menu->ImageSound = menu->buttonSound->GetComponent<Image>();
    menu->buttonExit = AddIconButton(*panel, "buttonExit", sprite("ui/button_exit.svg"), {280, -60, 0}, "Exit");
    menu->buttonShop = AddIconButton(*panel, "buttonShop", sprite("ui/button_shop.svg"), {0, -250, 0}, "Shop");

    menu->textVisitor = AddLabel(*panel, "textVisitor", "", 26, {-420, 250, 0}, {400, 36}, screenstyle::INK,
                                 TextAnchor::MiddleLeft);
    menu->textUserID = AddLabel(*panel, "textUserID", "", 30, {-440, 310, 0}, {360, 44}, screenstyle::INK,
                                TextAnchor::MiddleLeft);
    menu->buttonCopy = AddIconButton(*panel, "buttonCopy", sprite("ui/button_copy.svg"), {-220, 310, 0});
    menu->buttonCopy->gameObject().SetActive(false);
    menu->textHasCopy = AddLabel(*panel, "textHasCopy", "Copied", 28, {-110, 310, 0}, {160, 40}, screenstyle::INK);
    menu->textHasCopy->gameObject().SetActive(false);

    // Upright: the account line at the top, the logo, the start button, sound and exit
    // beside each other, the shop below.
    SetPortraitPlaces(*panel, {{&menu->textUserID->gameObject(), {-250, 700, 0}},
                               {&menu->buttonCopy->gameObject(), {-30, 700, 0}},
                               {&menu->textHasCopy->gameObject(), {90, 700, 0}},
                               {&menu->textVisitor->gameObject(), {-250, 640, 0}},
                               {panel->Find("logo"), {0, 380, 0}},
                               {&menu->buttonStart->gameObject(), {0, 40, 0}},
                               {&menu->buttonSound->gameObject(), {-220, -200, 0}},
                               {&menu->buttonExit->gameObject(), {220, -200, 0}},
                               {&menu->buttonShop->gameObject(), {0, -380, 0}}});
    return menu;
}
