#pragma once
// Rasterised SVG sprites kept on disk as PNG, so that later starts decode a picture instead
// of rasterising the vector art again (several times faster for large backgrounds and at 4K).
// Files are named by a hash of the SVG text, the SDL_image version and the pixel width; a
// missing or unreadable file just means rasterising. New pictures are written later, when
// the program is idle or closes; when the queue holds more than a megabyte, at once (a first
// start would otherwise keep every new picture in memory twice: in the atlas and in the queue).
// A picture with a texture of its own is written before its texture is made (SpriteStore).

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A picture in the cache whose size is read; its pixels are decoded when asked, into memory
// of the caller's (a texture's own pixels, say).
class CachedPicture {
public:
    ~CachedPicture();
    CachedPicture(const CachedPicture&) = delete;
    CachedPicture& operator=(const CachedPicture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // ARGB8888 rows; false when the file turns out damaged (it is removed).
    bool readInto(void* pixels, int pitch);
    // The pixels as a picture of their own (the caller frees it), or nullptr.
    SDL_Surface* decode();

private:
    friend class SpriteCache;
    struct Decoder;
    CachedPicture(std::filesystem::path file, std::unique_ptr<Decoder> decoder, int width, int height, int& hits);

    std::filesystem::path file_;
    std::unique_ptr<Decoder> decoder_;
    int width_, height_;
    int& hits_;  // the cache's count of pictures decoded
};

class SpriteCache {
public:
    explicit SpriteCache(std::filesystem::path folder);  // empty: no cache
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    bool enabled() const { return !folder_.empty(); }
    static std::uint64_t keyFor(const std::vector<char>& svgText);

    // The cached picture with only its size read yet, or nullptr.
    std::unique_ptr<CachedPicture> open(std::uint64_t key, int width, int height);
    // Takes the picture and queues it for writing (frees it at once when the queue is full);
    // writes the queue down to its budget.
    void store(std::uint64_t key, SDL_Surface* picture);
    bool hasPending() const { return !pending_.empty(); }
    // The queue is larger than it should wait with.
    bool overBudget() const { return pendingBytes_ > kPendingBudgetBytes; }
    static constexpr size_t kPendingBudgetBytes = 1u << 20;
    // Writes one queued picture; false when none was queued.
    bool writeOne();
    // Writes the picture now (the caller keeps it); false when it could not be written.
    bool write(std::uint64_t key, SDL_Surface* picture);
    void writeAll();

    int hits() const { return hits_; }

private:
    struct Pending {
        std::uint64_t key;
        SDL_Surface* picture;
    };
    std::filesystem::path fileFor(std::uint64_t key, int width) const;

    std::filesystem::path folder_;
    std::deque<Pending> pending_;
    size_t pendingBytes_ = 0;
    bool folderReady_ = false;
    int hits_ = 0;
};

}  // namespace platform
