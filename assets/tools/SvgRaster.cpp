/*
 * Reads an SVG into memory and renders it twice: once at natural size to learn its dimensions,
 * then at the scaled width, converted to RGBA32. A failing step returns early with the error set
 * and no surface.
 */
#include "assets/tools/SvgRaster.h"

#include <SDL2/SDL_image.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace assettools {

namespace {

// Height 0 lets the loader follow the aspect, and width 0 as well means natural size. The loader
// leaves the stream open, so it is closed here.
SDL_Surface* load(const std::vector<char>& text, int width) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, 0);
    SDL_RWclose(rw);
    return surface;
}

}  // namespace

SvgImage rasteriseSvg(const std::string& path, double scale) {
    SvgImage image;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        image.error = "cannot open " + path;
        return image;
    }
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* natural = load(text, 0);
    if (!natural) {
        image.error = std::string("not a readable SVG: ") + IMG_GetError();
        return image;
    }
    image.naturalWidth = natural->w;
    image.naturalHeight = natural->h;
    SDL_FreeSurface(natural);
    // A width rounded down to 0 would ask for the natural size instead of a tiny picture.
    int width = std::max(1, static_cast<int>(std::lround(image.naturalWidth * scale)));
    SDL_Surface* raw = load(text, width);
    if (!raw) {
        image.error = std::string("cannot rasterise: ") + IMG_GetError();
        return image;
    }
    image.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!image.surface) image.error = "cannot convert the surface";
    return image;
}

}  // namespace assettools
