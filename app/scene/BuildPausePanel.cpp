#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/ViewPause.h"

using namespace platform;

// The pause screen over the dimmed board: a blue-headed frame with, from left to right, back
// to the level selection, continue and restart (the order the focus hand walks).
ViewPause* BuildPausePanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewPause", false);
    ViewPause* pause = panel->AddComponent<ViewPause>();
    AddVeil(*panel, sprite);

    GameObject* frame = &AddPicture(*panel, "frame", sprite("ui/panel_pause.svg"), {0, 0, 0}, true)->gameObject();
    AddBandTitle(*frame, "title", "Paused", {0, 195, 0}, {500, 80}, 6);
    pause->buttonMenu = AddIconButton(*frame, "buttonMenu", sprite("ui/button_menu.svg"), {-170, -20, 0}, "Levels");
    pause->buttonGoon = AddIconButton(*frame, "buttonGoon", sprite("ui/button_continue.svg"), {0, -20, 0}, "Continue");
    pause->buttonRestart =
        AddIconButton(*frame, "buttonRestart", sprite("ui/button_restart.svg"), {170, -20, 0}, "Restart");
    return pause;
}
