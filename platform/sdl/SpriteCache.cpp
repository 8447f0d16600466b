/*
 * Keeps rasterised pictures as PNG files and hands them back in two steps: open checks the file
 * and its size, then readInto or decode fetches the pixels. New pictures travel the other way,
 * through store into a queue that writeOne empties oldest first, or through write directly to
 * disk. A folder that cannot be created empties folder_, which turns every later open, store and
 * write into a no-op. Each CachedPicture holds a reference to the cache's hit counter, so it must
 * not outlive its SpriteCache.
 */
#include "platform/sdl/SpriteCache.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/log/DebugLog.h"

namespace platform {

namespace {

constexpr size_t kMaxPendingBytes = 96u << 20;  // pictures beyond this wait for the next run

// Takes the running hash as its start value, so calls can be chained over several blocks, as
// keyFor does.
std::uint64_t fnv1a(const void* data, size_t size, std::uint64_t hash) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// store adds this figure and writeOne subtracts it, so both must measure alike for pendingBytes_
// to return to 0 with an empty queue.
size_t pictureBytes(const SDL_Surface* picture) { return static_cast<size_t>(picture->pitch) * picture->h; }

void dropUnreadable(const std::filesystem::path& file) {
    DebugLog::info("sprite cache: dropping unreadable " + file.string());
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace

// On the desktop libpng decodes straight into the caller's memory in the atlas's byte order;
// the browser build has SDL_image alone.
#ifdef __EMSCRIPTEN__
struct CachedPicture::Decoder {
    SDL_Surface* picture = nullptr;  // ARGB8888
    ~Decoder() { SDL_FreeSurface(picture); }
};
#else
struct CachedPicture::Decoder {
    png_image image{};
    ~Decoder() { png_image_free(&image); }
};
#endif

CachedPicture::CachedPicture(std::filesystem::path file, std::unique_ptr<Decoder> decoder, int width, int height,
                             int& hits)
    : file_(std::move(file)), decoder_(std::move(decoder)), width_(width), height_(height), hits_(hits) {}

// Defined here because unique_ptr needs the complete Decoder, which the header only declares.
CachedPicture::~CachedPicture() = default;

// Call this once per object: on the desktop libpng releases its read state when it finishes, and a
// second call would fail and delete the file. pixels must have room for height_ rows of pitch
// bytes, each at least width_ * 4.
bool CachedPicture::readInto(void* pixels, int pitch) {
#ifdef __EMSCRIPTEN__
    SDL_Surface* picture = decoder_->picture;
    // Row by row, because the two pitches may differ.
    for (int y = 0; y < height_; ++y)
        std::memcpy(static_cast<Uint8*>(pixels) + y * pitch, static_cast<const Uint8*>(picture->pixels) + y * picture->pitch,
                    static_cast<size_t>(width_) * 4);
    ++hits_;
    return true;
#else
    decoder_->image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: SDL's ARGB8888 on this machine
    if (png_image_finish_read(&decoder_->image, nullptr, pixels, pitch, nullptr)) {
        ++hits_;
        return true;
    }
    dropUnreadable(file_);
    return false;
#endif
}

SDL_Surface* CachedPicture::decode() {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture && !readInto(picture->pixels, picture->pitch)) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    return picture;
}

SpriteCache::SpriteCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

// writeAll stops early once the cache is disabled, so whatever is still queued is freed here.
SpriteCache::~SpriteCache() {
    writeAll();
    for (Pending& p : pending_) SDL_FreeSurface(p.picture);
}

std::uint64_t SpriteCache::keyFor(const std::vector<char>& svgText) {
    const SDL_version* image = IMG_Linked_Version();
    std::uint64_t hash = 0xcbf29ce484222325ull;
    int version[3] = {image->major, image->minor, image->patch};
    // The second call continues from this hash, so a change in either the version or the text
    // gives a new file name and old files are simply not found.
    hash = fnv1a(version, sizeof version, hash);  // another rasteriser may draw differently
    return fnv1a(svgText.data(), svgText.size(), hash);
}

std::filesystem::path SpriteCache::fileFor(std::uint64_t key, int width) const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%d.png", static_cast<unsigned long long>(key), width);
    return folder_ / name;
}

std::unique_ptr<CachedPicture> SpriteCache::open(std::uint64_t key, int width, int height) {
    // height is what the width implies, give or take the rasteriser's rounding.
    if (!enabled()) return nullptr;
    std::filesystem::path file = fileFor(key, width);
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return nullptr;
    // The decoder frees its image on every return path below.
    auto decoder = std::make_unique<CachedPicture::Decoder>();
    int rows = 0;
#ifdef __EMSCRIPTEN__
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded && loaded->w == width) decoder->picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (decoder->picture) rows = decoder->picture->h;
#else
    decoder->image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&decoder->image, file.c_str()) && static_cast<int>(decoder->image.width) == width)
        rows = static_cast<int>(decoder->image.height);
#endif
    // rows stays 0 when the file could not be read or has another width. With height 51, rows of
    // 50 to 52 pass; with height 1 the first test would let 0 through, hence the last one.
    if (rows < height - 1 || rows > height + 1 || rows <= 0) {
        dropUnreadable(file);
        return nullptr;
    }
    // The real row count is passed on, not the expected height, so callers size their memory to
    // the file. The constructor is private, which rules out make_unique.
    return std::unique_ptr<CachedPicture>(new CachedPicture(std::move(file), std::move(decoder), width, rows, hits_));
}

// Owns the picture from here on and may free it before returning, so the caller must not touch it
// afterwards. Two pictures of 819200 bytes make 1638400, over the budget of 1048576, so the older
// one is written and 819200 bytes stay queued.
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

// True means an entry left the queue, not that its file was written: a failed write still frees
// the picture, so loops over this always end.
bool SpriteCache::writeOne() {
    if (pending_.empty()) return false;
    Pending next = pending_.front();
    pending_.pop_front();
    pendingBytes_ -= pictureBytes(next.picture);
    write(next.key, next.picture);
    SDL_FreeSurface(next.picture);
    return true;
}

bool SpriteCache::write(std::uint64_t key, SDL_Surface* picture) {
    if (!enabled() || !picture) return false;
    std::error_code failure;
    if (!folderReady_) {
        std::filesystem::create_directories(folder_, failure);
        folderReady_ = !failure;
        if (failure) {
            DebugLog::info("sprite cache: cannot create " + folder_.string() + ": " + failure.message());
            folder_.clear();  // no cache this run
            return false;
        }
    }
    // Written under a temporary name and renamed, so a reader never sees half a file.
    std::filesystem::path file = fileFor(key, picture->w);
    // The same folder keeps the rename within one file system, and the process id keeps two
    // running programs from sharing a temporary file.
    std::filesystem::path temporary = file;
    temporary += ".tmp" + std::to_string(getpid());
    bool written = IMG_SavePNG(picture, temporary.c_str()) == 0;
    if (written) std::filesystem::rename(temporary, file, failure);
    if (!written || failure) {
        DebugLog::info("sprite cache: cannot write " + file.string());
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

void SpriteCache::writeAll() {
    while (enabled() && writeOne()) {
    }
}

}  // namespace platform
