#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/ViewGameExit.h"

using namespace platform;

// The exit confirmation over the dimmed menu: a red-headed frame with the question, yes on the
// left and no on the right.
ViewGameExit* BuildExitPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewGameExit", false);
    ViewGameExit* exitPanel = panel->AddComponent<ViewGameExit>();
    AddVeil(*panel, sprite);

    Image* frame = AddPicture(*panel, "imgBackRect", sprite("ui/panel_exit.svg"), {0, 0, 0}, true);
    exitPanel->imgBackRect = &frame->gameObject();
    AddBandTitle(*exitPanel->imgBackRect, "title", "Quit the game?", {0, 145, 0}, {600, 80});
    exitPanel->ButtonYes = AddIconButton(*exitPanel->imgBackRect, "ButtonYes", sprite("ui/button_confirm.svg"),
                                         {-130, -30, 0}, "Yes");
    exitPanel->ButtonNo = AddIconButton(*exitPanel->imgBackRect, "ButtonNo", sprite("ui/button_cancel.svg"),
                                        {130, -30, 0}, "No");
    return exitPanel;
}
