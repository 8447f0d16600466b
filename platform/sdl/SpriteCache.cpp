#include "platform/sdl/SpriteCache.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <cstdio>
#include <system_error>

#include "platform/log/DebugLog.h"

namespace platform {

namespace {

constexpr size_t kMaxPendingBytes = 96u << 20;  // pictures beyond this wait for the next run

std::uint64_t fnv1a(const void* data, size_t size, std::uint64_t hash) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

size_t pictureBytes(const SDL_Surface* picture) { return static_cast<size_t>(picture->pitch) * picture->h; }

// The picture in the file when it is width by height (give or take one row), else nullptr.
// On the desktop libpng decodes it straight into the atlas's byte order: one copy of the
// pixels at a time instead of SDL_image's picture plus its converted copy.
SDL_Surface* readPicture(const std::filesystem::path& file, int width, int height) {
#ifdef __EMSCRIPTEN__
    SDL_Surface* loaded = IMG_Load(file.c_str());
    SDL_Surface* picture = nullptr;
    if (loaded && loaded->w == width && loaded->h >= height - 1 && loaded->h <= height + 1)
        picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return picture;
#else
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return nullptr;
    int rows = static_cast<int>(image.height);
    if (static_cast<int>(image.width) != width || rows < height - 1 || rows > height + 1) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: SDL's ARGB8888 on this machine
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, rows, 32, SDL_PIXELFORMAT_BGRA32);
    if (!picture) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, picture->pixels, picture->pitch, nullptr)) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    return picture;
#endif
}

}  // namespace

SpriteCache::SpriteCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

SpriteCache::~SpriteCache() {
    writeAll();
    for (Pending& p : pending_) SDL_FreeSurface(p.picture);
}

std::uint64_t SpriteCache::keyFor(const std::vector<char>& svgText) {
    const SDL_version* image = IMG_Linked_Version();
    std::uint64_t hash = 0xcbf29ce484222325ull;
    int version[3] = {image->major, image->minor, image->patch};
    hash = fnv1a(version, sizeof version, hash);  // another rasteriser may draw differently
    return fnv1a(svgText.data(), svgText.size(), hash);
}

std::filesystem::path SpriteCache::fileFor(std::uint64_t key, int width) const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%d.png", static_cast<unsigned long long>(key), width);
    return folder_ / name;
}

SDL_Surface* SpriteCache::find(std::uint64_t key, int width, int height) {
    // height is what the width implies, give or take the rasteriser's rounding.
    if (!enabled()) return nullptr;
    std::filesystem::path file = fileFor(key, width);
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return nullptr;
    SDL_Surface* picture = readPicture(file, width, height);
    if (!picture) {
        DebugLog::info("sprite cache: dropping unreadable " + file.string());
        std::filesystem::remove(file, missing);
        return nullptr;
    }
    ++hits_;
    return picture;
}

void SpriteCache::store(std::uint64_t key, SDL_Surface* picture) {
    if (!picture) return;
    size_t bytes = pictureBytes(picture);
    if (!enabled() || pendingBytes_ + bytes > kMaxPendingBytes) {
        SDL_FreeSurface(picture);
        return;
    }
    pending_.push_back({key, picture});
    pendingBytes_ += bytes;
    // A first start rasterises many pictures in one frame: those beyond the budget are
    // written now rather than all kept until the frame ends.
    while (overBudget() && writeOne()) {
    }
}

bool SpriteCache::writeOne() {
    if (pending_.empty()) return false;
    Pending next = pending_.front();
    pending_.pop_front();
    pendingBytes_ -= pictureBytes(next.picture);
    std::error_code failure;
    if (!folderReady_) {
        std::filesystem::create_directories(folder_, failure);
        folderReady_ = !failure;
        if (failure) {
            DebugLog::info("sprite cache: cannot create " + folder_.string() + ": " + failure.message());
            folder_.clear();  // no cache this run
        }
    }
    if (folderReady_) {
        // Written under a temporary name and renamed, so a reader never sees half a file.
        std::filesystem::path file = fileFor(next.key, next.picture->w);
        std::filesystem::path temporary = file;
        temporary += ".tmp" + std::to_string(getpid());
        bool written = IMG_SavePNG(next.picture, temporary.c_str()) == 0;
        if (written) std::filesystem::rename(temporary, file, failure);
        if (!written || failure) {
            DebugLog::info("sprite cache: cannot write " + file.string());
            std::filesystem::remove(temporary, failure);
        }
    }
    SDL_FreeSurface(next.picture);
    return true;
}

void SpriteCache::writeAll() {
    while (enabled() && writeOne()) {
    }
}

}  // namespace platform
