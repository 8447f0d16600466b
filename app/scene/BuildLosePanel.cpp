#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/ViewLose.h"

using namespace platform;

// The lose screen: a frame with its title. A level cannot be lost, so it is never shown.
ViewLose* BuildLosePanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewLose", false);
    ViewLose* lose = panel->AddComponent<ViewLose>();
    AddVeil(*panel, sprite);
    GameObject* frame = &AddPicture(*panel, "frame", sprite("ui/panel_lose.svg"), {0, 0, 0}, true)->gameObject();
    AddBandTitle(*frame, "title", "Try again", {0, 165, 0}, {560, 80});
    return lose;
}
