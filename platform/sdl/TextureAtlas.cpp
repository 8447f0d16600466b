#include "platform/sdl/TextureAtlas.h"

#include <algorithm>
#include <string>

#include "platform/log/DebugLog.h"

namespace platform {

namespace {

constexpr int kPadding = 2;  // transparent gap so filtering never picks up a neighbour

Uint32 preferredFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            Uint32 format = info.texture_formats[i];
            if (SDL_ISPIXELFORMAT_ALPHA(format) && !SDL_ISPIXELFORMAT_FOURCC(format) &&
                SDL_BYTESPERPIXEL(format) == 4)
                return format;
        }
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// Whether every pixel of a 32-bit image has full alpha.
bool fullyOpaque(SDL_Surface* image) {
    Uint32 alphaMask = image->format->Amask;
    if (alphaMask == 0) return image->format->BytesPerPixel == 4;
    for (int y = 0; y < image->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < image->w; ++x)
            if ((row[x] & alphaMask) != alphaMask) return false;
    }
    return true;
}

}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize)
    : renderer_(renderer), pageSize_(pageSize), format_(preferredFormat(renderer)) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        if (info.max_texture_width > 0)
            pageSize_ = std::min({pageSize_, info.max_texture_width, info.max_texture_height});
        software_ = std::string(info.name) == "software";
    }
}

TextureAtlas::~TextureAtlas() { clear(); }

void TextureAtlas::clear() {
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
    pages_.clear();
}

void TextureAtlas::release(const AtlasRegion& region) {
    if (!region.ownTexture) return;
    auto page = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.texture == region.texture; });
    if (page == pages_.end()) return;
    SDL_DestroyTexture(page->texture);
    pages_.erase(page);
}

size_t TextureAtlas::bytes() const {
    size_t total = 0;
    for (const Page& page : pages_) {
        int width = 0, height = 0;
        SDL_QueryTexture(page.texture, nullptr, nullptr, &width, &height);
        total += static_cast<size_t>(width) * static_cast<size_t>(height) * SDL_BYTESPERPIXEL(format_);
    }
    return total;
}

SDL_Texture* TextureAtlas::createTexture(int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        DebugLog::error(std::string("texture atlas: cannot create texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The gaps between images must be transparent. Software textures start zeroed; a GL
    // texture's first contents are undefined.
    if (!software_) {
        std::vector<Uint32> clearPixels(static_cast<size_t>(width) * height, 0);
        SDL_UpdateTexture(texture, nullptr, clearPixels.data(), width * 4);
    }
    return texture;
}

AtlasRegion TextureAtlas::add(SDL_Surface* image) {
    AtlasRegion region;
    if (!image || image->w <= 0 || image->h <= 0) return region;
    SDL_Surface* converted = image;
    if (image->format->format != format_) {
        converted = SDL_ConvertSurfaceFormat(image, format_, 0);
        if (!converted) {
            DebugLog::error(std::string("texture atlas: cannot convert image: ") + SDL_GetError());
            return region;
        }
    }
    int x = 0, y = 0;
    SDL_Texture* target = nullptr;
    int targetWidth = pageSize_, targetHeight = pageSize_;
    if (image->w + kPadding > pageSize_ || image->h + kPadding > pageSize_) {
        targetWidth = image->w;
        targetHeight = image->h;
        target = createTexture(image->w, image->h);
        if (target) pages_.push_back({target, nullptr});
        region.ownTexture = true;
    } else {
        for (Page& page : pages_) {
            if (page.packer && page.packer->place(image->w, image->h, x, y)) {
                target = page.texture;
                break;
            }
        }
        if (!target) {
            target = createTexture(pageSize_, pageSize_);
            if (target) {
                auto packer = std::make_unique<ShelfPacker>(pageSize_, pageSize_, kPadding);
                packer->place(image->w, image->h, x, y);
                pages_.push_back({target, std::move(packer)});
            }
        }
    }
    if (target) {
        region.texture = target;
        region.rect = {x, y, image->w, image->h};
        region.textureWidth = targetWidth;
        region.textureHeight = targetHeight;
        if (SDL_MUSTLOCK(converted)) SDL_LockSurface(converted);
        SDL_UpdateTexture(target, &region.rect, converted->pixels, converted->pitch);
        region.opaque = SDL_BYTESPERPIXEL(format_) == 4 && fullyOpaque(converted);
        if (SDL_MUSTLOCK(converted)) SDL_UnlockSurface(converted);
    }
    if (converted != image) SDL_FreeSurface(converted);
    return region;
}

}  // namespace platform
