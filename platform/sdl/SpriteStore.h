#pragma once
// The sprites a backend has loaded. SVG sprites are rasterised for the window's actual
// scale (sharp on a 4K screen) and again when the scale changes; PNG sprites keep their
// pixels. All of them live in shared atlas pages. A sprite goes into the atlas the first
// time it is drawn, so a scene full of hidden panels starts quickly.

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextureAtlas.h"

namespace platform {

class SpriteStore {
public:
    // cache may be null (no disk cache of rasterised sprites).
    SpriteStore(SDL_Renderer* renderer, float scale, SpriteCache* cache);
    ~SpriteStore();
    SpriteStore(const SpriteStore&) = delete;
    SpriteStore& operator=(const SpriteStore&) = delete;

    // -1 when the file is missing or not an image. Loading a path again returns the same id.
    SpriteId load(const std::string& path);
    Vec2 size(SpriteId id) const;  // canvas units
    // Where the sprite is in the atlas, rasterising it now if needed; nullptr for no sprite.
    const AtlasRegion* region(SpriteId id);

    float scale() const { return scale_; }
    // The vector sprites are rasterised again for a new window scale, the atlas repacked.
    void setScale(float scale);
    // Frees the pictures of large sprites (a texture of their own, such as a screen's
    // background) that the list does not show: they leave memory with their screen and come
    // back from the disk cache when shown again.
    void releaseUnlisted(const DrawList& list);
    size_t textureBytes() const { return atlas_.bytes(); }

private:
    struct Sprite {
        std::string path;
        std::vector<char> svgText;       // vector sprites: the file, kept for re-rasterising
        std::uint64_t cacheKey = 0;
        SDL_Surface* pixels = nullptr;   // bitmap sprites: the decoded image
        Vec2 size;
        AtlasRegion region;
        bool placed = false;  // region is valid (or the sprite failed to rasterise)
    };
    // The vector sprite rasterised at the current scale.
    SDL_Surface* rasterise(const Sprite& sprite) const;
    int rasterWidth(const Sprite& sprite) const;
    void place(Sprite& sprite);
    // Places the sprite from the disk cache; false when the cache has no usable picture.
    bool placeFromCache(Sprite& sprite);

    TextureAtlas atlas_;
    SpriteCache* cache_;
    float scale_;
    std::vector<Sprite> sprites_;
    std::unordered_map<std::string, SpriteId> byPath_;
};

}  // namespace platform
