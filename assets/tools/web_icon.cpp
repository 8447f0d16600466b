// crateline_web_icon SVG SIZE OUT.png: the web app's icon, the SVG drawn as the game draws it,
// centred on a square of SIZE pixels in the game's dark blue, with room around it for the
// round and rounded-square masks that phones lay over an installed app's icon.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/tools/SvgRaster.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: crateline_web_icon SVG SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "crateline_web_icon: SIZE must be 16..4096 pixels\n");
        return 2;
    }
    assettools::SvgImage probe = assettools::rasteriseSvg(argv[1], 1.0);
    if (!probe.surface) {
        std::fprintf(stderr, "crateline_web_icon: %s\n", probe.error.c_str());
        return 1;
    }
    const int longest = std::max(probe.naturalWidth, probe.naturalHeight);
    SDL_FreeSurface(probe.surface);
    const double inner = size * 0.6;  // the safe zone of a masked icon
    assettools::SvgImage art = assettools::rasteriseSvg(argv[1], inner / longest);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!art.surface || !icon) {
        std::fprintf(stderr, "crateline_web_icon: %s\n", art.error.c_str());
        return 1;
    }
    SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0x1d, 0x2b, 0x4a, 0xff));
    SDL_Rect where{(size - art.surface->w) / 2, (size - art.surface->h) / 2, art.surface->w, art.surface->h};
    SDL_SetSurfaceBlendMode(art.surface, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(art.surface, nullptr, icon, &where);
    const bool written = IMG_SavePNG(icon, argv[3]) == 0;
    SDL_FreeSurface(art.surface);
    SDL_FreeSurface(icon);
    if (!written) {
        std::fprintf(stderr, "crateline_web_icon: cannot write %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    return 0;
}
