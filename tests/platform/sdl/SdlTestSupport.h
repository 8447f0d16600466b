/*
 * Gives a rendering test its whole round trip. The test opens a backend with openBackend, renders,
 * saves a screenshot into a TempDir and loads that file as a Picture to compare pixels. The folder
 * goes away with its TempDir, so that object must outlive the use of its files.
 */
#pragma once
// Helpers for the SDL backend tests: headless drivers, a private temp folder, screenshots read
// back as pixels.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sdl/SdlBackend.h"

namespace sdltest {

// No X server and no sound card in CI: SDL renders offscreen and mixes into nothing.
inline void useHeadlessDrivers() {
    // The 1 replaces a value already set in the environment. SDL reads both variables when it
    // starts video and audio, so they must be set before the backend opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crateline-sdl-XXXXXX").string();
        // mkdtemp fills in the X characters in place, hence the writable string. If it fails,
        // path_ stays empty and the destructor removes nothing.
        char* made = mkdtemp(pattern.data());
        if (made) path_ = made;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& content) const {
        // The unnamed stream closes at the end of this statement, so the content is written out
        // before the caller gets the path.
        std::ofstream(file(name), std::ios::binary) << content;
        return file(name);
    }

private:
    std::filesystem::path path_;
};

struct Rgba {
    int r, g, b, a;
};

// A PNG read back as ARGB8888.
class Picture {
public:
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    // x, y: pixels from the top-left corner.
    Rgba at(int x, int y) const {
        // pitch counts bytes and may exceed 4 * w, so the row is found through a byte pointer.
        // Nothing checks x, y or a null surface: call valid() first. A pixel of 0xffff8000 gives r
        // 255, g 128, b 0, a 255.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                            y * surface_->pitch);
        Uint32 p = row[x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff), static_cast<int>(p >> 24)};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

inline std::unique_ptr<platform::SdlBackend> openBackend(const std::string& renderer, int width = 1280,
                                                         int height = 720, bool partialRedraw = true,
                                                         const std::string& spriteCacheDir = "") {
    useHeadlessDrivers();
    platform::SdlBackendOptions options;
    options.partialRedraw = partialRedraw;
    options.spriteCacheDir = spriteCacheDir;
    options.renderer = renderer;
    options.windowWidth = width;
    options.windowHeight = height;
    options.vsync = false;
    std::string error;
    return platform::SdlBackend::open(options, error);
}

}  // namespace sdltest
