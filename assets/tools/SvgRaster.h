#pragma once
// Rasterises SVG files the way the game does: SDL2_image's SVG loader, asked for a
// width of (natural width x scale) pixels and a height that follows the aspect.

#include <SDL2/SDL.h>

#include <string>

namespace assettools {

struct SvgImage {
    SDL_Surface* surface = nullptr;  // RGBA32, owned by the caller; null on failure
    int naturalWidth = 0;            // size at scale 1 (canvas units)
    int naturalHeight = 0;
    std::string error;
};

SvgImage rasteriseSvg(const std::string& path, double scale);

}  // namespace assettools
