#pragma once
// How the scene builders get their art: a sprite of the art folder by its path inside it
// ("ui/button_start.svg"). The scene assembly supplies one that loads through the engine.

#include <functional>
#include <string>

#include "platform/engine/Backend.h"

using SpriteLoader = std::function<platform::SpriteId(const std::string& artPath)>;
