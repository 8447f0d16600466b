#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/ViewSystemTips.h"

using namespace platform;

// The message line: a dark strip near the bottom with one line of text; it never blocks taps.
ViewSystemTips* BuildSystemTips(GameObject& parent, const SpriteLoader& sprite) {
    Image* strip = AddPicture(parent, "ViewSystemTips", sprite("ui/message_line.svg"), {0, -316, 0});
    auto* line = strip->gameObject().AddComponent<ViewSystemTips>();
    line->textTips = AddLabel(strip->gameObject(), "textTips", "", 32, {0, 2, 0}, {840, 50});
    return line;
}
