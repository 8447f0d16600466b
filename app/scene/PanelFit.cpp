#include "app/scene/PanelFit.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/CanvasLayout.h"
#include "platform/engine/ui/Image.h"

using namespace platform;

namespace {

constexpr float MARGIN = 0.96f;  // of the canvas width left to the content

// A child as large as the landscape canvas: a background, a veil or a nested panel.
bool fullCanvas(const GameObject& child) {
    const Vec2 size = child.transform().size;
    return size.x >= kCanvasWidth && size.y >= kCanvasHeight;
}

}  // namespace

void SetUprightLook(Image& picture, SpriteId upright) {
    auto* look = picture.gameObject().AddComponent<UprightLook>();
    look->landscape = picture.sprite;
    look->landscapeSize = picture.transform().size;
    look->upright = upright;
    look->uprightSize = picture.engine().backend().spriteSize(upright);
}

void CoverCanvas(GameObject& parent, float parentScale, Vec2 canvas) {
    const bool portrait = canvas.y > canvas.x;
    for (int k = 0; k < parent.childCount(); ++k) {
        GameObject& child = *parent.child(k);
        if (const UprightLook* look = child.GetComponent<UprightLook>()) {
            Image* image = child.GetComponent<Image>();
            const bool upright = portrait && look->upright >= 0;
            if (image) image->sprite = upright ? look->upright : look->landscape;
            child.transform().size = upright ? look->uprightSize : look->landscapeSize;
        } else if (!fullCanvas(child)) {
            continue;
        }
        if (child.GetComponent<Image>()) {
            const Vec2 size = child.transform().size;
            if (size.x <= 0 || size.y <= 0) continue;
            const float cover = std::max(canvas.x / (size.x * parentScale), canvas.y / (size.y * parentScale));
            child.transform().localScale = Vec3::uniform(std::max(cover, 1.0f / parentScale));
        } else {
            CoverCanvas(child, parentScale * child.transform().localScale.x, canvas);
        }
    }
}

void FitPanelToCanvas(GameObject& panel, Vec2 canvas) {
    float scale = 1;
    if (canvas.y > canvas.x) {
        // The content's reach from the panel's centre, in either direction.
        float halfWidth = 0, halfHeight = 0;
        for (int k = 0; k < panel.childCount(); ++k) {
            const GameObject& child = *panel.child(k);
            // A hidden child (a balance a screen never shows, a copy button before a login)
            // does not hold the content small.
            if (fullCanvas(child) || !child.activeSelf()) continue;
            const Transform& t = child.transform();
            halfWidth = std::max(halfWidth, std::abs(t.localPosition.x) + t.size.x / 2);
            halfHeight = std::max(halfHeight, std::abs(t.localPosition.y) + t.size.y / 2);
        }
        if (halfWidth > 0) scale = std::min(scale, MARGIN * canvas.x / (2 * halfWidth));
        if (halfHeight > 0) scale = std::min(scale, MARGIN * canvas.y / (2 * halfHeight));
    }
    panel.transform().localScale = Vec3::uniform(scale);
    panel.transform().size = {canvas.x / scale, canvas.y / scale};
    CoverCanvas(panel, scale, canvas);
}

void AddCanvasFit(GameObject& panel) {
    auto* layout = panel.AddComponent<CanvasLayout>();
    GameObject* target = &panel;
    layout->onLayout = [target](Vec2 canvas) { FitPanelToCanvas(*target, canvas); };
}

void SetPortraitPlaces(GameObject& panel, const std::vector<PortraitPlace>& places) {
    auto* layout = panel.GetComponent<CanvasLayout>();
    if (!layout) return;
    struct Place {
        GameObject* object;
        Vec3 landscape;
        Vec3 portrait;
    };
    std::vector<Place> all;
    for (const PortraitPlace& place : places)
        if (place.object) all.push_back({place.object, place.object->transform().localPosition, place.position});
    GameObject* target = &panel;
    layout->onLayout = [target, all](Vec2 canvas) {
        const bool portrait = canvas.y > canvas.x;
        for (const Place& place : all) place.object->transform().localPosition = portrait ? place.portrait : place.landscape;
        FitPanelToCanvas(*target, canvas);
    };
}
