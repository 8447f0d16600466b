/*
 * Turns sprite files into atlas regions on demand. load reads a file and its size and returns an
 * index into sprites_; region places the sprite at its first use, taking bitmaps from their kept
 * pixels and vector art from the disk cache or, failing that, the rasteriser. setScale and
 * releaseUnlisted only mark sprites as not placed, so the next region call places them again.
 * Entries are never removed, which keeps ids valid for the life of the store.
 */
#include "platform/sdl/SpriteStore.h"

#include <SDL2/SDL_image.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/log/DebugLog.h"
#include "platform/sdl/SvgSize.h"

namespace platform {

namespace {

constexpr int kPageSize = 512;  // 1 MB per page (the last page of four-MB pages was mostly empty); larger sprites get a texture of their own

bool hasSvgExtension(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

bool readFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Width 0 gives the picture's natural size; height 0 lets the height follow the width. The caller
// frees the result, which is nullptr on failure.
SDL_Surface* loadSvg(const std::vector<char>& text, int width) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, 0);
    SDL_RWclose(rw);
    return surface;
}

}  // namespace

SpriteStore::SpriteStore(SDL_Renderer* renderer, float scale, SpriteCache* cache)
    : atlas_(renderer, kPageSize), cache_(cache), scale_(scale) {}

SpriteStore::~SpriteStore() {
    for (Sprite& sprite : sprites_) SDL_FreeSurface(sprite.pixels);
}

// Failures are not remembered in byPath_, so loading a bad path again reads the disk again.
SpriteId SpriteStore::load(const std::string& path) {
    auto known = byPath_.find(path);
    if (known != byPath_.end()) return known->second;

    Sprite sprite;
    sprite.path = path;
    if (hasSvgExtension(path)) {
        if (!readFile(path, sprite.svgText)) {
            DebugLog::warning("sprite not found: " + path);
            return -1;
        }
        std::string_view text(sprite.svgText.data(), sprite.svgText.size());
        if (!SvgSize::read(text, sprite.size.x, sprite.size.y)) {
            // A size this reader does not understand: ask the rasteriser.
            SDL_Surface* natural = loadSvg(sprite.svgText, 0);
            if (!natural || natural->w <= 0 || natural->h <= 0) {
                DebugLog::warning("sprite is not a readable SVG: " + path);
                SDL_FreeSurface(natural);
                return -1;
            }
            sprite.size = {static_cast<float>(natural->w), static_cast<float>(natural->h)};
            SDL_FreeSurface(natural);
        }
        // A cache can go from enabled to disabled but not back, so a key left at 0 here is never
        // looked up.
        if (cache_ && cache_->enabled()) sprite.cacheKey = SpriteCache::keyFor(sprite.svgText);
    } else {
        SDL_Surface* image = IMG_Load(path.c_str());
        if (!image) {
            DebugLog::warning("sprite cannot be loaded: " + path + ": " + IMG_GetError());
            return -1;
        }
        // The converted pixels stay with the sprite, so it can be placed again without reading the
        // file.
        sprite.pixels = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(image);
        if (!sprite.pixels) return -1;
        sprite.size = {static_cast<float>(sprite.pixels->w), static_cast<float>(sprite.pixels->h)};
    }
    SpriteId id = static_cast<SpriteId>(sprites_.size());
    sprites_.push_back(std::move(sprite));
    byPath_[path] = id;
    return id;
}

SDL_Surface* SpriteStore::rasterise(const Sprite& sprite) const {
    return loadSvg(sprite.svgText, rasterWidth(sprite));
}

// A width of 33.4 at scale 1.5 gives 50.1, so 50 pixels. The minimum of 1 matters because loadSvg
// takes 0 as a request for the natural size.
int SpriteStore::rasterWidth(const Sprite& sprite) const {
    return std::max(1, static_cast<int>(std::lround(sprite.size.x * scale_)));
}

void SpriteStore::place(Sprite& sprite) {
    // Set before anything can fail, so a sprite that cannot be placed is not tried again on every
    // frame.
    sprite.placed = true;
    if (sprite.pixels) {
        sprite.region = atlas_.add(sprite.pixels);
        return;
    }
    const bool cached = cache_ && cache_->enabled();
    if (cached && placeFromCache(sprite)) return;
    SDL_Surface* raster = rasterise(sprite);
    if (!raster) {
        DebugLog::warning("sprite cannot be rasterised: " + sprite.path);
        sprite.region = {};
        return;
    }
    // If the write fails, the picture in hand goes into the atlas below instead.
    if (cached && atlas_.needsOwnTexture(raster->w, raster->h) && cache_->write(sprite.cacheKey, raster)) {
        // A large new picture: written to the cache first and freed, then decoded into its
        // texture, so that the picture and its texture are never in memory together.
        SDL_FreeSurface(raster);
        if (placeFromCache(sprite)) return;
        // The file just written could not be used, so draw the art once more. add answers a null
        // picture with an empty region.
        raster = rasterise(sprite);
        sprite.region = atlas_.add(raster);
        SDL_FreeSurface(raster);
        return;
    }
    // The upload has to come before store, which may free the picture at once.
    sprite.region = atlas_.add(raster);
    if (cached)
        cache_->store(sprite.cacheKey, raster);  // the cache keeps the picture until it is written
    else
        SDL_FreeSurface(raster);
}

bool SpriteStore::placeFromCache(Sprite& sprite) {
    int width = rasterWidth(sprite);
    // An estimate for open, which allows one row either way: a 100 x 50.5 sprite at scale 1
    // expects 51 rows and accepts 50 to 52. load lets only positive sizes through, so the division
    // is defined.
    int height = std::max(1, static_cast<int>(std::ceil(sprite.size.y * width / sprite.size.x)));
    std::unique_ptr<CachedPicture> picture = cache_->open(sprite.cacheKey, width, height);
    if (!picture) return false;
    if (atlas_.needsOwnTexture(picture->width(), picture->height())) {
        // A large picture is decoded straight into its texture.
        sprite.region = atlas_.addOwn(picture->width(), picture->height(),
                                      [&](void* pixels, int pitch) { return picture->readInto(pixels, pitch); });
        // Without a texture, place falls back to rasterising.
        return sprite.region.texture != nullptr;
    }
    SDL_Surface* small = picture->decode();
    if (!small) return false;
    sprite.region = atlas_.add(small);
    SDL_FreeSurface(small);
    return true;
}

Vec2 SpriteStore::size(SpriteId id) const {
    if (id < 0 || id >= static_cast<SpriteId>(sprites_.size())) return {};
    return sprites_[id].size;
}

// The pointer goes into sprites_, so a later load can invalidate it when the vector grows;
// setScale and releaseUnlisted can empty the region behind it. Use it before calling any of them.
const AtlasRegion* SpriteStore::region(SpriteId id) {
    if (id < 0 || id >= static_cast<SpriteId>(sprites_.size())) return nullptr;
    Sprite& sprite = sprites_[id];
    if (!sprite.placed) place(sprite);
    return sprite.region.texture ? &sprite.region : nullptr;
}

void SpriteStore::releaseUnlisted(const DrawList& list) {
    std::vector<bool> listed(sprites_.size(), false);
    for (const DrawItem& item : list.items)
        if (item.kind == DrawItem::Kind::Sprite && item.sprite >= 0 && item.sprite < static_cast<SpriteId>(listed.size()))
            listed[static_cast<size_t>(item.sprite)] = true;
    for (size_t i = 0; i < sprites_.size(); ++i) {
        Sprite& sprite = sprites_[i];
        // Sprites in shared pages stay, since a page's packer has no way to give space back.
        if (listed[i] || !sprite.placed || !sprite.region.ownTexture) continue;
        // release finds the page by the region's texture, so the region is reset only afterwards.
        atlas_.release(sprite.region);
        sprite.region = {};
        sprite.placed = false;
    }
}

void SpriteStore::setScale(float scale) {
    if (std::fabs(scale - scale_) < 1e-4f) return;
    scale_ = scale;
    // This destroys the textures of bitmaps too, so every sprite has to be placed again. Sprites
    // that failed at the old scale get another try.
    atlas_.clear();
    for (Sprite& sprite : sprites_) {
        sprite.placed = false;
        sprite.region = {};
    }
}

}  // namespace platform
