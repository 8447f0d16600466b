#pragma once
// The intrinsic size of an SVG image from its root element (width / height, or the viewBox),
// read without rasterising it, in the same units SDL_image's rasteriser uses (px at 96 dpi).

#include <string_view>

namespace platform {

class SvgSize {
public:
    // False when the size cannot be read here (unusual units, no size at all).
    static bool read(std::string_view svg, float& width, float& height);
};

}  // namespace platform
