// crateline_art_sheet OUTPUT.png SCALE SVG...
// Lays the SVGs out on one contact sheet, rasterised as the game does at SCALE
// (1 = canvas units as pixels), each on a checkerboard with its file name below.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/tools/SvgRaster.h"

namespace {

constexpr int kGap = 12;
constexpr int kCaption = 18;
// Rows wrap at this width, but a single wider picture still gets a row and widens the sheet.
constexpr int kMaxRowWidth = 2000;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void checkerboard(SDL_Surface* sheet, SDL_Rect area) {
    for (int y = area.y; y < area.y + area.h; y += 8)
        for (int x = area.x; x < area.x + area.w; x += 8) {
            bool dark = ((x - area.x) / 8 + (y - area.y) / 8) % 2 != 0;
            // Cells at the right and bottom edges are cut to fit: a width of 20 gives 8, 8 and 4.
            SDL_Rect cell{x, y, std::min(8, area.x + area.w - x), std::min(8, area.y + area.h - y)};
            SDL_FillRect(sheet, &cell, dark ? SDL_MapRGB(sheet->format, 150, 154, 170) : SDL_MapRGB(sheet->format, 178, 182, 196));
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.png SCALE SVG...\n", argv[0]);
        return 2;
    }
    const double scale = std::atof(argv[2]);
    // No SDL subsystem is requested, since drawing on surfaces in memory needs no window or
    // display.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) return 1;
    // A missing font is tolerated: the sheet is then drawn without captions.
    TTF_Font* font = TTF_OpenFont(kFont, 12);

    // Holds a rasterised picture from layout until it is drawn and freed. w and h are the space
    // reserved, caption included, so w can exceed the picture's own width.
    struct Tile {
        std::string name;
        SDL_Surface* image;
        int x, y, w, h;
    };
    std::vector<Tile> tiles;
    int failures = 0;
    int penX = kGap, penY = kGap, rowHeight = 0, sheetWidth = 0;
    for (int i = 3; i < argc; ++i) {
        assettools::SvgImage svg = assettools::rasteriseSvg(argv[i], scale);
        std::string name = std::filesystem::path(argv[i]).filename().string();
        // A bad SVG is reported and left out; the others are still drawn, but the exit code
        // becomes 1.
        if (!svg.surface) {
            std::fprintf(stderr, "%s: %s\n", argv[i], svg.error.c_str());
            ++failures;
            continue;
        }
        // At least 96 pixels are reserved so that narrow pictures leave some room for their names.
        int w = std::max(svg.surface->w, 96), h = svg.surface->h + kCaption;
        // The second test keeps a picture wider than the limit from leaving an empty row above it
        // when it is first in its row.
        if (penX + w + kGap > kMaxRowWidth && penX > kGap) {
            penX = kGap;
            penY += rowHeight + kGap;
            rowHeight = 0;
        }
        tiles.push_back({name, svg.surface, penX, penY, w, h});
        penX += w + kGap;
        rowHeight = std::max(rowHeight, h);
        // penX already includes the gap after the tile, which serves as the right margin: two
        // 96-pixel tiles start at 12 and 120 and make the sheet 228 wide.
        sheetWidth = std::max(sheetWidth, penX);
    }
    int sheetHeight = penY + rowHeight + kGap;
    // The size is known only once all tiles are placed, hence the separate drawing pass. The
    // minimum of 64 still gives a valid sheet when nothing loaded.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, std::max(sheetWidth, 64), std::max(sheetHeight, 64), 32,
                                                        SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 40, 42, 58));
    for (Tile& tile : tiles) {
        SDL_Rect area{tile.x, tile.y, tile.image->w, tile.image->h};
        checkerboard(sheet, area);
        // Blending lets the checkerboard show through transparent parts.
        SDL_SetSurfaceBlendMode(tile.image, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(tile.image, nullptr, sheet, &area);
        if (font) {
            SDL_Surface* caption = TTF_RenderUTF8_Blended(font, tile.name.c_str(), SDL_Color{235, 235, 245, 255});
            if (caption) {
                SDL_Rect at{tile.x, tile.y + tile.image->h + 2, caption->w, caption->h};
                SDL_BlitSurface(caption, nullptr, sheet, &at);
                SDL_FreeSurface(caption);
            }
        }
        SDL_FreeSurface(tile.image);
    }
    if (IMG_SavePNG(sheet, argv[1]) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        ++failures;
    }
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
