#include <algorithm>

#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "platform/engine/ui/CanvasLayout.h"
#include "screens/ViewSystemTips.h"

using namespace platform;

namespace {

constexpr float UPRIGHT_MARGIN = 0.96f;  // of the canvas width left to the strip
constexpr float UPRIGHT_FOOT_GAP = 20;   // between the strip and the canvas's lower edge

}  // namespace

// The message line: a dark strip near the bottom with one line of text; it never blocks taps.
ViewSystemTips* BuildSystemTips(GameObject& parent, const SpriteLoader& sprite) {
    const Vec3 landscape{MESSAGE_LINE_LANDSCAPE.cx, MESSAGE_LINE_LANDSCAPE.cy, 0};
    Image* strip = AddPicture(parent, "ViewSystemTips", sprite("ui/message_line.svg"), landscape);
    auto* line = strip->gameObject().AddComponent<ViewSystemTips>();
    line->textTips = AddLabel(strip->gameObject(), "textTips", "", 32, {0, 2, 0}, {840, 50});

    Transform* place = &strip->transform();
    auto* layout = strip->gameObject().AddComponent<CanvasLayout>();
    layout->onLayout = [place, landscape](Vec2 canvas) {
        if (canvas.y <= canvas.x) {
            place->localScale = Vec3::one();
            place->localPosition = landscape;
            return;
        }
        const float scale = std::min(1.0f, UPRIGHT_MARGIN * canvas.x / place->size.x);
        place->localScale = Vec3::uniform(scale);
        place->localPosition = {0, -canvas.y / 2 + UPRIGHT_FOOT_GAP + scale * place->size.y / 2, 0};
    };
    // The line starts hidden, so its layout would start only when it is first shown.
    layout->Apply();
    return line;
}
