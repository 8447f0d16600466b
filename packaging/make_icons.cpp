// crateline_make_icons SVG OUTPUT_DIR SIZE...
// Rasterises the game's logo mark into the hicolor icon theme's layout:
// OUTPUT_DIR/hicolor/<SIZE>x<SIZE>/apps/crateline.png for each size, drawn the way the game draws
// its art (SDL2_image's SVG loader), and OUTPUT_DIR/hicolor/scalable/apps/crateline.svg.

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assets/tools/SvgRaster.h"

namespace fs = std::filesystem;

// Takes a first raster to learn the mark's natural size, then scales from the SVG again for each
// size and copies the SVG last. It returns 2 for bad arguments and 1 for a failed step; icons
// written before a failure stay on disk.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SVG OUTPUT_DIR SIZE...\n", argc > 0 ? argv[0] : "crateline_make_icons");
        return 2;
    }
    const std::string svg = argv[1];
    const fs::path out = fs::path(argv[2]) / "hicolor";
    // Scale 1.0 gives the natural size, the base of the later scale factors. One factor serves
    // both directions, which is why the mark must be square.
    assettools::SvgImage natural = assettools::rasteriseSvg(svg, 1.0);
    if (!natural.surface || natural.naturalWidth != natural.naturalHeight) {
        std::fprintf(stderr, "%s: %s\n", svg.c_str(), natural.surface ? "the logo mark is not square" : natural.error.c_str());
        return 1;
    }
    SDL_FreeSurface(natural.surface);
    std::error_code error;
    for (int i = 3; i < argc; ++i) {
        // atoi gives 0 for text without a leading number, so such text is caught by the same test
        // as zero and negative sizes.
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        // For a mark 512 units wide, size 48 gives the scale 0.09375.
        assettools::SvgImage image = assettools::rasteriseSvg(svg, static_cast<double>(size) / natural.naturalWidth);
        // The folder name states the size, so a raster that is off by even one pixel through
        // rounding is refused.
        if (!image.surface || image.surface->w != size || image.surface->h != size) {
            std::fprintf(stderr, "%s at %d px: %s\n", svg.c_str(), size, image.surface ? "wrong size" : image.error.c_str());
            return 1;
        }
        const fs::path folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(folder, error);
        // A folder that could not be made counts as a failed write. The surface is freed before
        // the result is tested, so both outcomes release it.
        const int written = error ? -1 : IMG_SavePNG(image.surface, (folder / "crateline.png").c_str());
        SDL_FreeSurface(image.surface);
        if (written != 0) {
            std::fprintf(stderr, "cannot write %s\n", (folder / "crateline.png").c_str());
            return 1;
        }
    }
    const fs::path scalable = out / "scalable" / "apps";
    fs::create_directories(scalable, error);
    // Overwriting lets the tool run again on the same output. The copy reports into the same
    // `error`, so one test covers both steps.
    if (!error) fs::copy_file(svg, scalable / "crateline.svg", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "cannot copy %s: %s\n", svg.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
