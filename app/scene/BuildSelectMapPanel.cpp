#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/ViewSelectMap.h"

using namespace platform;

// The map selection: back and the balance at the top, an empty carousel between two arrows,
// play and not-playable buttons below. No screen change shows it.
ViewSelectMap* BuildSelectMapPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewSelectMap", false);
    ViewSelectMap* selectMap = panel->AddComponent<ViewSelectMap>();

    AddBackdrop(*panel, sprite);
    selectMap->ButtonBack = AddIconButton(*panel, "ButtonBack", sprite("ui/button_back.svg"), {-560, 290, 0});
    Image* counter = AddPicture(*panel, "counterGold", sprite("ui/counter_gold.svg"), {500, 290, 0});
    selectMap->textGold = AddLabel(counter->gameObject(), "textGold", "0", 34, {23, 2, 0}, {150, 40});
    selectMap->buttonLeft = AddIconButton(*panel, "buttonLeft", sprite("ui/button_page_prev.svg"), {-540, 20, 0});
    selectMap->buttonRight = AddIconButton(*panel, "buttonRight", sprite("ui/button_page_next.svg"), {540, 20, 0});
    selectMap->objParentCar = panel->CreateChild("objParentCar");
    selectMap->objParentCar->transform().localPosition = {0, 20, 0};

    Image* play = AddPicture(*panel, "buttonPlay", sprite("ui/frame_button_green.svg"), {0, -240, 0}, true);
    selectMap->buttonPlay = play->gameObject().AddComponent<Button>();
    AddLabel(play->gameObject(), "caption", "Play", 40, {0, 4, 0}, {300, 60});
    Image* playNot = AddPicture(*panel, "buttonPlayNot", sprite("ui/frame_button_grey.svg"), {0, -240, 0}, true);
    selectMap->buttonPlayNot = playNot->gameObject().AddComponent<Button>();
    AddLabel(playNot->gameObject(), "caption", "Locked", 40, {0, 4, 0}, {300, 60});
    playNot->gameObject().SetActive(false);
    return selectMap;
}
