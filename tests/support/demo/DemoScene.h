#pragma once
// The engine's demo scene, for the front-end tests and benchmarks (not part of the game): sprites
// (one mirrored), labels with Latin and CJK text, a button that counts its clicks and an
// endless pulsing star. Escape quits.

#include <filesystem>
#include <string>

#include "platform/engine/SceneLoad.h"

class DemoScene {
public:
    static constexpr const char* kName = "Demo";
    // demoDir holds the demo's SVG sprites (tests/support/demo/sprites).
    static platform::SceneRecipe recipe(const std::filesystem::path& demoDir);
};
