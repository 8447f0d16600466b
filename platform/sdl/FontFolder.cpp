// The font finder of the web build: no fontconfig, only the fonts shipped with the game in
// one folder (CRATELINE_FONT_DIR, default /fonts), each named after its family without spaces
// ("DejaVu Sans" -> DejaVuSans.ttf, or .ttc for a collection).

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/FontLocator.h"

namespace platform {

namespace {

std::filesystem::path fontFolder() {
    const char* dir = std::getenv("CRATELINE_FONT_DIR");
    return dir && *dir ? dir : "/fonts";
}

}  // namespace

FontFile FontLocator::byFamily(const std::string& family) {
    std::string stem;
    for (char c : family)
        if (c != ' ') stem += c;
    std::error_code error;
    for (const char* extension : {".ttf", ".ttc", ".otf"}) {
        std::filesystem::path file = fontFolder() / (stem + extension);
        if (std::filesystem::is_regular_file(file, error)) return {file.string(), 0};
    }
    return {};
}

// Every shipped font is opened at start-up already; there is nothing further to look in.
FontFile FontLocator::covering(char32_t) { return {}; }

}  // namespace platform
