#pragma once
// A small scene that shows the front end working before the game's scenes exist: sprites
// (one mirrored), labels with Latin and CJK text, a button that counts its clicks and an
// endless pulsing star. Escape quits.

#include <filesystem>
#include <string>

#include "platform/engine/SceneLoad.h"

class DemoScene {
public:
    static constexpr const char* kName = "Demo";
    // demoDir holds the demo's SVG sprites (assets/demo).
    static platform::SceneRecipe recipe(const std::filesystem::path& demoDir);
};
