#pragma once
// Pages of textures that many small images share, so a frame needs few texture switches.
// Images are converted once to the renderer's own pixel format on the way in.

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/sdl/ShelfPacker.h"

namespace platform {

struct AtlasRegion {
    SDL_Texture* texture = nullptr;  // nullptr = not placed
    SDL_Rect rect{0, 0, 0, 0};
    int textureWidth = 0, textureHeight = 0;
    bool opaque = false;  // every pixel fully opaque: hides whatever lies beneath it
    bool ownTexture = false;  // larger than a page: the texture holds this image alone
};

class TextureAtlas {
public:
    TextureAtlas(SDL_Renderer* renderer, int pageSize);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies the image into a page (an image larger than a page gets a texture of its own).
    AtlasRegion add(SDL_Surface* image);
    // Drops every page; earlier regions become invalid.
    void clear();
    // Frees the texture of a region that has one of its own (ownTexture); the region becomes invalid.
    void release(const AtlasRegion& region);
    // Pixel memory of every page and texture.
    size_t bytes() const;
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        SDL_Texture* texture;
        std::unique_ptr<ShelfPacker> packer;  // null for a texture holding one large image
    };
    SDL_Texture* createTexture(int width, int height);

    SDL_Renderer* renderer_;
    int pageSize_;
    Uint32 format_;
    bool software_ = false;
    std::vector<Page> pages_;
};

}  // namespace platform
