#include "platform/sdl/SdlText.h"

#include <algorithm>
#include <cmath>

#include "platform/log/DebugLog.h"

namespace platform {

namespace {

constexpr int kReferenceSize = 256;   // pixels; metrics are scaled from here
constexpr int kMaxLookedUpFonts = 8;  // extra fonts found per code point
constexpr int kGlyphPageSize = 512;   // 1 MB per page; glyphs of every size share the pages

const char* const kPrimaryFamily = "DejaVu Sans";
const char* const kCjkFamily = "WenQuanYi Micro Hei";

}  // namespace

SdlText::SdlText() {
    if (TTF_Init() != 0) {
        DebugLog::error(std::string("text: SDL_ttf cannot start: ") + TTF_GetError());
        return;
    }
    FontFile primary = FontLocator::byFamily(kPrimaryFamily);
    if (!addFace(primary)) DebugLog::error("text: no usable font found for DejaVu Sans");
    FontFile cjk = FontLocator::byFamily(kCjkFamily);
    if (!cjk.path.empty() && (faces_.empty() || cjk.path != faces_[0].file.path)) addFace(cjk);
}

SdlText::~SdlText() {
    dropImages();
    for (Face& face : faces_) {
        for (auto& [size, font] : face.byPixelSize) TTF_CloseFont(font);
        TTF_CloseFont(face.reference);
    }
    TTF_Quit();
}

void SdlText::setRenderer(SDL_Renderer* renderer) {
    dropImages();
    renderer_ = renderer;
}

bool SdlText::addFace(const FontFile& file) {
    if (file.path.empty()) return false;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), kReferenceSize, file.index);
    if (!font) {
        DebugLog::warning("text: cannot open font " + file.path + ": " + TTF_GetError());
        return false;
    }
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    Face face;
    face.file = file;
    face.reference = font;
    faces_.push_back(std::move(face));
    return true;
}

int SdlText::faceFor(char32_t cp) {
    auto known = faceByCodePoint_.find(cp);
    if (known != faceByCodePoint_.end()) return known->second;
    int chosen = 0;
    bool found = false;
    for (size_t i = 0; i < faces_.size() && !found; ++i) {
        if (TTF_GlyphIsProvided32(faces_[i].reference, static_cast<Uint32>(cp))) {
            chosen = static_cast<int>(i);
            found = true;
        }
    }
    if (!found && cp > 0x20 && lookedUpFonts_ < kMaxLookedUpFonts) {
        FontFile file = FontLocator::covering(cp);
        if (!file.path.empty()) {
            auto same = std::find_if(faces_.begin(), faces_.end(), [&](const Face& face) {
                return face.file.path == file.path && face.file.index == file.index;
            });
            if (same == faces_.end() && addFace(file)) {
                ++lookedUpFonts_;
                chosen = static_cast<int>(faces_.size()) - 1;
            }
        }
    }
    faceByCodePoint_[cp] = chosen;
    return chosen;
}

const SdlText::ReferenceGlyph& SdlText::reference(char32_t cp) {
    auto known = referenceGlyphs_.find(cp);
    if (known != referenceGlyphs_.end()) return known->second;
    ReferenceGlyph glyph;
    if (!faces_.empty()) {
        glyph.face = faceFor(cp);
        TTF_GlyphMetrics32(faces_[glyph.face].reference, static_cast<Uint32>(cp), &glyph.minX,
                           &glyph.maxX, &glyph.minY, &glyph.maxY, &glyph.advance);
        if (glyph.maxX <= glyph.minX || glyph.maxY <= glyph.minY) {
            glyph.minX = glyph.maxX = glyph.minY = glyph.maxY = 0;  // no ink
        }
    }
    return referenceGlyphs_.emplace(cp, glyph).first->second;
}

GlyphMetrics SdlText::glyph(char32_t cp, float fontSize) {
    const ReferenceGlyph& ref = reference(cp);
    float k = fontSize / kReferenceSize;
    return {ref.advance * k, ref.minX * k, ref.maxX * k, ref.minY * k, ref.maxY * k};
}

float SdlText::lineHeight(float fontSize) {
    if (faces_.empty()) return 0;
    return TTF_FontLineSkip(faces_[0].reference) * fontSize / kReferenceSize;
}

float SdlText::ascent(float fontSize) {
    if (faces_.empty()) return 0;
    return TTF_FontAscent(faces_[0].reference) * fontSize / kReferenceSize;
}

TTF_Font* SdlText::sizedFont(int face, int pixelSize) {
    Face& f = faces_[face];
    auto known = f.byPixelSize.find(pixelSize);
    if (known != f.byPixelSize.end()) return known->second;
    TTF_Font* font = TTF_OpenFontIndex(f.file.path.c_str(), pixelSize, f.file.index);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    f.byPixelSize[pixelSize] = font;  // nullptr is remembered too: no retry every frame
    return font;
}

const GlyphImage* SdlText::image(char32_t cp, int pixelSize) {
    if (!renderer_ || faces_.empty() || pixelSize <= 0) return nullptr;
    if (pixelSize > kMaxPixelSize) return nullptr;
    auto& glyphs = glyphsBySize_[pixelSize];
    auto known = glyphs.find(cp);
    if (known != glyphs.end()) return &known->second;
    if (!glyphAtlas_) glyphAtlas_ = std::make_unique<TextureAtlas>(renderer_, kGlyphPageSize);
    GlyphImage made = renderImage(cp, pixelSize);
    return &glyphs.emplace(cp, made).first->second;
}

GlyphImage SdlText::renderImage(char32_t cp, int pixelSize) {
    GlyphImage image;
    const ReferenceGlyph& ref = reference(cp);
    if (ref.maxX <= ref.minX) return image;  // nothing to draw
    TTF_Font* font = sizedFont(ref.face, pixelSize);
    if (!font) return image;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minX, &maxX, &minY, &maxY, &advance);
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!rendered) return image;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return image;

    // SDL_ttf puts the pen at column max(0, -minX) and the baseline at row ascent (plus
    // whatever the glyph rises above the ascent). Crop the image to its ink.
    int ascentPx = TTF_FontAscent(font);
    int penColumn = std::max(0, -minX);
    int baselineRow = ascentPx + std::max(0, maxY - ascentPx);
    int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
    for (int y = 0; y < argb->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                            y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 >= x0 && y1 >= y0) {
        SDL_Rect ink{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        SDL_Surface* cropped =
            SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (cropped) {
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(argb, &ink, cropped, nullptr);
            image.region = glyphAtlas_->add(cropped);
            image.left = static_cast<float>(x0 - penColumn);
            image.top = static_cast<float>(baselineRow - y0);
            SDL_FreeSurface(cropped);
        }
    }
    SDL_FreeSurface(argb);
    return image;
}

std::vector<int> SdlText::imageSizes() const {
    std::vector<int> sizes;
    for (const auto& [size, glyphs] : glyphsBySize_)
        if (!glyphs.empty()) sizes.push_back(size);
    return sizes;
}

void SdlText::dropImages() {
    glyphsBySize_.clear();
    glyphAtlas_.reset();
}

}  // namespace platform
