#pragma once
// How a screen panel meets the canvas. In a landscape canvas (1280 x 720) a panel stands as
// built. In a portrait canvas (720 x 1280) its content is scaled down, about the centre, until
// it fits the width (and the height), and its full-canvas pictures (background, veil) are
// scaled to cover the whole canvas.

#include "platform/engine/Backend.h"
#include "platform/engine/GameObject.h"

void FitPanelToCanvas(platform::GameObject& panel, platform::Vec2 canvas);

// Scales the full-canvas pictures under parent (drawn at parentScale) to cover the canvas,
// those of nested panels included.
void CoverCanvas(platform::GameObject& parent, float parentScale, platform::Vec2 canvas);

// Lays the panel out with FitPanelToCanvas now and whenever the canvas turns.
void AddCanvasFit(platform::GameObject& panel);
