#pragma once
// Text through SDL2_ttf: DejaVu Sans found through fontconfig, falling back glyph by glyph to
// a CJK font and then to any installed font that has the code point. Metrics come from the
// outlines at a large reference size, scaled linearly, so layout does not depend on the
// window size; glyph images are rendered per pixel size and cached in one atlas shared by
// every size (an atlas per size would leave most of each page empty).

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/TextureAtlas.h"

namespace platform {

// A cached glyph image: ink pixels with their offset from the pen position and baseline.
struct GlyphImage {
    AtlasRegion region;   // texture == nullptr: no ink (space)
    float left = 0;       // pixels from the pen to the image's left edge
    float top = 0;        // pixels from the baseline up to the image's top edge
};

class SdlText : public TextMetrics {
public:
    SdlText();
    ~SdlText() override;
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // False when no font could be opened at all (then metrics are zero and nothing draws).
    bool usable() const { return !faces_.empty(); }
    // Glyph images need a renderer; without one only metrics work.
    void setRenderer(SDL_Renderer* renderer);

    GlyphMetrics glyph(char32_t cp, float fontSize) override;
    float lineHeight(float fontSize) override;
    float ascent(float fontSize) override;

    // Glyph images are made up to this size; larger text is stretched from it.
    static constexpr int kMaxPixelSize = 512;
    // The image of a glyph for a font of pixelSize pixels (at most kMaxPixelSize); nullptr
    // when it cannot be made.
    const GlyphImage* image(char32_t cp, int pixelSize);
    // Forgets every glyph image (after the window scale changed).
    void dropImages();
    // The pixel sizes that glyph images have been made at, smallest first.
    std::vector<int> imageSizes() const;

private:
    struct Face {
        FontFile file;
        TTF_Font* reference = nullptr;          // metrics
        std::map<int, TTF_Font*> byPixelSize;   // images
    };
    struct ReferenceGlyph {
        int face = 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    };

    bool addFace(const FontFile& file);
    int faceFor(char32_t cp);
    const ReferenceGlyph& reference(char32_t cp);
    TTF_Font* sizedFont(int face, int pixelSize);
    GlyphImage renderImage(char32_t cp, int pixelSize);

    SDL_Renderer* renderer_ = nullptr;
    std::vector<Face> faces_;
    std::unordered_map<char32_t, int> faceByCodePoint_;
    std::unordered_map<char32_t, ReferenceGlyph> referenceGlyphs_;
    std::unique_ptr<TextureAtlas> glyphAtlas_;  // made with the first glyph image
    std::map<int, std::unordered_map<char32_t, GlyphImage>> glyphsBySize_;
    int lookedUpFonts_ = 0;
};

}  // namespace platform
