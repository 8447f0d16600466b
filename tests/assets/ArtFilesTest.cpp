// The SVG art under assets/art, checked against what the game's rasteriser (nanosvg in
// SDL2_image) can draw: every file loads at its stated size, uses only elements and
// gradient forms it renders, and the pieces the board relies on are sized and animated
// as the game expects.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "assets/AssetPaths.h"
#include "assets/tools/SvgRaster.h"
#include "assets/tools/artgen/ArtPiece.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> svgFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets::kArtDirectory))
        if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string artName(const fs::path& path) { return fs::relative(path, assets::kArtDirectory).generic_string(); }

// The value of attribute `name` on the root <svg> element, or "" when absent.
std::string rootAttribute(const std::string& text, const std::string& name) {
    std::smatch root;
    if (!std::regex_search(text, root, std::regex("<svg\\b[^>]*>"))) return "";
    std::smatch value;
    std::string tag = root.str();
    if (!std::regex_search(tag, value, std::regex("\\s" + name + "=\"([^\"]*)\""))) return "";
    return value[1].str();
}

struct Raster {
    SDL_Surface* surface = nullptr;
    ~Raster() { SDL_FreeSurface(surface); }
};

double opaqueShare(SDL_Surface* s) {
    long opaque = 0;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[4 * x + 3] > 0) ++opaque;
    }
    return static_cast<double>(opaque) / (static_cast<double>(s->w) * s->h);
}

TEST(AssetsArt, TheArtSetIsThere) {
    std::vector<fs::path> files = svgFiles();
    EXPECT_GE(files.size(), 100u);
    for (const char* needed : {"backgrounds/background_0.svg", "backgrounds/background_1.svg", "board/floor_0.svg",
                               "board/floor_1.svg", "board/floor_2.svg", "board/wall_0.svg", "board/wall_1.svg",
                               "board/target.svg", "board/box.svg", "board/box_on_target.svg", "logo/logo.svg",
                               "ui/focus_hand.svg", "ui/padlock.svg", "ui/badge_new_best.svg", "ui/coin.svg"})
        EXPECT_TRUE(fs::exists(fs::path(assets::kArtDirectory) / needed)) << needed;
}

TEST(AssetsArt, EverySvgLoadsAtItsStatedSizeAndIsNotBlank) {
    for (const fs::path& file : svgFiles()) {
        const std::string name = artName(file);
        const std::string text = readText(file);
        double width = std::atof(rootAttribute(text, "width").c_str());
        double height = std::atof(rootAttribute(text, "height").c_str());
        ASSERT_GT(width, 0) << name << " has no width attribute";
        ASSERT_GT(height, 0) << name << " has no height attribute";
        EXPECT_EQ(rootAttribute(text, "viewBox"), "0 0 " + rootAttribute(text, "width") + " " + rootAttribute(text, "height"))
            << name << ": viewBox must match the canvas size";

        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        Raster natural{IMG_LoadSVG_RW(rw)};
        SDL_RWclose(rw);
        ASSERT_NE(natural.surface, nullptr) << name << ": " << IMG_GetError();
        EXPECT_EQ(natural.surface->w, static_cast<int>(std::ceil(width))) << name;
        EXPECT_EQ(natural.surface->h, static_cast<int>(std::ceil(height))) << name;

        assettools::SvgImage doubled = assettools::rasteriseSvg(file.string(), 2.0);
        Raster big{doubled.surface};
        ASSERT_NE(big.surface, nullptr) << name << ": " << doubled.error;
        EXPECT_EQ(big.surface->w, static_cast<int>(std::lround(width * 2))) << name;
        EXPECT_NEAR(big.surface->h, height * 2, 1.0) << name;
        EXPECT_GT(opaqueShare(big.surface), 0.05) << name << " draws (almost) nothing";
    }
}

TEST(AssetsArt, GradientsUseUserSpaceOrPercentCoordinates) {
    // nanosvg ignores unit-less bounding-box gradient coordinates such as x1="0" x2="1".
    const std::regex gradient("<(linearGradient|radialGradient)\\b[^>]*>");
    const std::regex coordinate("\\s(x1|y1|x2|y2|cx|cy|r|fx|fy)=\"([^\"]*)\"");
    for (const fs::path& file : svgFiles()) {
        const std::string text = readText(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), gradient); it != std::sregex_iterator(); ++it) {
            const std::string tag = it->str();
            if (tag.find("gradientUnits=\"userSpaceOnUse\"") != std::string::npos) continue;
            for (auto c = std::sregex_iterator(tag.begin(), tag.end(), coordinate); c != std::sregex_iterator(); ++c)
                EXPECT_EQ((*c)[2].str().back(), '%') << artName(file) << ": " << tag;
        }
    }
}

TEST(AssetsArt, NoElementOrAttributeTheRasteriserIgnores) {
    const std::vector<std::string> elements = {"text", "tspan", "filter", "mask", "clipPath", "pattern", "use",
                                               "style", "image", "foreignObject", "symbol", "marker"};
    const std::vector<std::string> attributes = {"filter", "mask", "clip-path", "class", "href", "xlink:href"};
    for (const fs::path& file : svgFiles()) {
        const std::string text = readText(file);
        for (const std::string& e : elements)
            EXPECT_FALSE(std::regex_search(text, std::regex("<" + e + "[\\s>/]")))
                << artName(file) << " uses <" << e << ">";
        for (const std::string& a : attributes)
            EXPECT_FALSE(std::regex_search(text, std::regex("\\s" + a + "=\""))) << artName(file) << " uses " << a;
    }
}

TEST(AssetsArt, EveryPaintReferenceResolvesInItsFile) {
    for (const fs::path& file : svgFiles()) {
        const std::string text = readText(file);
        std::set<std::string> ids;
        const std::regex id("\\sid=\"([^\"]+)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it)
            ids.insert((*it)[1].str());
        const std::regex reference("url\\(#([^)]+)\\)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), reference); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(ids.count((*it)[1].str())) << artName(file) << " refers to a missing #" << (*it)[1].str();
    }
}

TEST(AssetsArt, BoardPiecesAreCellSizedAndBackgroundsFillTheCanvas) {
    for (const fs::path& file : svgFiles()) {
        const std::string name = artName(file);
        const std::string text = readText(file);
        if (name.rfind("board/", 0) == 0 || name.rfind("player/", 0) == 0) {
            EXPECT_EQ(rootAttribute(text, "width"), "40") << name;
            EXPECT_EQ(rootAttribute(text, "height"), "40") << name;
        }
        if (name.rfind("backgrounds/", 0) == 0) {
            EXPECT_EQ(rootAttribute(text, "width"), "1280") << name;
            EXPECT_EQ(rootAttribute(text, "height"), "720") << name;
        }
    }
}

TEST(AssetsArt, EverySkinHasFourDistinctFramesPerAnimationState) {
    for (int skin = 0; skin < 3; ++skin)
        for (const char* state : {"daiji", "daiji_hou", "daiji_ce"}) {
            std::vector<std::string> frames;
            for (int f = 0; f < 4; ++f) {
                fs::path path = fs::path(assets::kArtDirectory) / "player" /
                                ("skin" + std::to_string(skin) + "_" + state + "_" + std::to_string(f) + ".svg");
                ASSERT_TRUE(fs::exists(path)) << path;
                frames.push_back(readText(path));
            }
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    EXPECT_TRUE(frames[static_cast<size_t>(a)] != frames[static_cast<size_t>(b)])
                        << "skin " << skin << " " << state << " frames " << a << " and " << b << " are the same";
        }
}

// Luminance of each pixel over a mid-grey floor, so transparent areas count as floor.
std::vector<double> luminance(SDL_Surface* s) {
    std::vector<double> out;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + 4 * x;
            double a = p[3] / 255.0;
            double l = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            out.push_back(a * l + (1 - a) * 0.5);
        }
    }
    return out;
}

double lightnessDifference(const std::string& a, const std::string& b) {
    assettools::SvgImage first = assettools::rasteriseSvg(std::string(assets::kArtDirectory) + "/" + a, 2.0);
    assettools::SvgImage second = assettools::rasteriseSvg(std::string(assets::kArtDirectory) + "/" + b, 2.0);
    Raster r1{first.surface}, r2{second.surface};
    EXPECT_NE(r1.surface, nullptr);
    EXPECT_NE(r2.surface, nullptr);
    if (!r1.surface || !r2.surface) return 0.0;
    std::vector<double> l1 = luminance(r1.surface), l2 = luminance(r2.surface);
    if (l1.size() != l2.size()) return 1.0;
    long differing = 0;
    for (size_t i = 0; i < l1.size(); ++i)
        if (std::fabs(l1[i] - l2[i]) > 0.15) ++differing;
    return static_cast<double>(differing) / static_cast<double>(l1.size());
}

TEST(AssetsArt, BoardStatesDifferInShapeAndLightnessNotOnlyInHue) {
    // Seen without colour (as by a colour-blind player), the pieces that tell board states
    // apart must still differ over a good share of their area.
    EXPECT_GT(lightnessDifference("board/box.svg", "board/box_on_target.svg"), 0.12);
    EXPECT_GT(lightnessDifference("board/floor_0.svg", "board/target.svg"), 0.12);
    EXPECT_GT(lightnessDifference("ui/button_sound_on.svg", "ui/button_sound_off.svg"), 0.03);
    EXPECT_GT(lightnessDifference("ui/checkbox_on.svg", "ui/checkbox_off.svg"), 0.05);
    EXPECT_GT(lightnessDifference("ui/button_undo.svg", "ui/button_undo_off.svg"), 0.2);
}

// Relative luminance (linear sRGB) of the median opaque pixel in the rows y0..y1 (canvas
// units) of a board piece: the lightness its face shows as a whole, ink lines included.
double medianFaceLuminance(const std::string& name, double y0, double y1) {
    const double scale = 2.0;
    assettools::SvgImage image = assettools::rasteriseSvg(std::string(assets::kArtDirectory) + "/" + name, scale);
    Raster raster{image.surface};
    EXPECT_NE(raster.surface, nullptr) << name << ": " << image.error;
    if (!raster.surface) return 0.0;
    auto linear = [](Uint8 c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    std::vector<double> values;
    SDL_Surface* s = raster.surface;
    for (int y = static_cast<int>(y0 * scale); y < std::min(s->h, static_cast<int>(y1 * scale)); ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + 4 * x;
            if (p[3] < 250) continue;
            values.push_back(0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]));
        }
    }
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST(AssetsArt, BoxesStandOutFromEveryFloorByLightness) {
    // Seen in grey, a crate must still part from the floor it stands on. The walkable face
    // of a floor tile is its upper 29 units; a crate fills its whole piece.
    for (const char* floor : {"board/floor_0.svg", "board/floor_1.svg", "board/floor_2.svg"}) {
        const double floorFace = medianFaceLuminance(floor, 2, 29);
        for (const char* box : {"board/box.svg", "board/box_on_target.svg"}) {
            const double boxFace = medianFaceLuminance(box, 0, 40);
            EXPECT_GT(contrastRatio(floorFace, boxFace), 1.65)
                << box << " on " << floor << ": luminance " << boxFace << " against " << floorFace;
        }
        EXPECT_GT(contrastRatio(floorFace, medianFaceLuminance("board/wall_0.svg", 0, 40)), 2.5)
            << "walls on " << floor;
    }
}

TEST(AssetsArt, CommittedFilesMatchTheGenerator) {
    artgen::ArtSet set = artgen::buildAllArt();
    std::set<std::string> generated;
    for (const artgen::ArtPiece& piece : set.pieces()) {
        generated.insert(piece.path);
        fs::path path = fs::path(assets::kArtDirectory) / piece.path;
        EXPECT_TRUE(readText(path) == piece.svg) << piece.path << " differs from the generator: run crateline_make_art";
    }
    for (const fs::path& file : svgFiles())
        EXPECT_TRUE(generated.count(artName(file))) << artName(file) << " is not made by the generator";
}

}  // namespace
