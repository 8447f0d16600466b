#pragma once
// How a screen panel meets the canvas. In a landscape canvas (1280 x 720) a panel stands as
// built. In a portrait canvas (720 x 1280) its content is scaled down, about the centre, until
// it fits the width (and the height), and its full-canvas pictures (background, veil) are
// scaled to cover the whole canvas.

#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"

void FitPanelToCanvas(platform::GameObject& panel, platform::Vec2 canvas);

// A full-canvas picture with a look of its own for upright screens, drawn there at that
// look's own size, so that the software renderer never stretches a whole-screen picture.
class UprightLook : public platform::Component {
public:
    platform::SpriteId landscape = -1;
    platform::SpriteId upright = -1;
    platform::Vec2 landscapeSize;
    platform::Vec2 uprightSize;
};

// Gives a full-canvas picture its upright look.
void SetUprightLook(platform::Image& picture, platform::SpriteId upright);

// Scales the full-canvas pictures under parent (drawn at parentScale) to cover the canvas,
// those of nested panels included.
void CoverCanvas(platform::GameObject& parent, float parentScale, platform::Vec2 canvas);

// Lays the panel out with FitPanelToCanvas when it starts and whenever the canvas turns.
void AddCanvasFit(platform::GameObject& panel);

// Where a child of a panel stands in a portrait canvas, before the panel is fitted.
struct PortraitPlace {
    platform::GameObject* object;
    platform::Vec3 position;
};

// Gives the children of a panel made by AddPanel their portrait places; in landscape they
// go back where they stand now.
void SetPortraitPlaces(platform::GameObject& panel, const std::vector<PortraitPlace>& places);
