#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/TipsPanel.h"

using namespace platform;

// The message panel: a lightly dimmed screen (the veil takes the tap that closes the panel, so
// it never reaches a button beneath) and the message frame with its info mark and one line.
TipsPanel* BuildTipsPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "TipsPanel", false);
    TipsPanel* tips = panel->AddComponent<TipsPanel>();
    AddVeil(*panel, sprite)->color.a = 0.6f;

    Image* frame = AddPicture(*panel, "imgBackRect", sprite("ui/panel_message.svg"), {0, 0, 0}, true);
    tips->imgBackRect = &frame->gameObject();
    // Text area x 130..730 of the 760-wide frame.
    tips->textInfo = AddLabel(*tips->imgBackRect, "textInfo", "", 44, {50, 8, 0}, {600, 90}, screenstyle::INK);
    return tips;
}
