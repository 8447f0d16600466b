#pragma once
// A minimal RGB raster and PNG writer (uncompressed deflate blocks) for headless previews.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"

namespace platform {

class RgbImage {
public:
    RgbImage(int width, int height, Color background);
    int width() const { return width_; }
    int height() const { return height_; }
    // Blends colour over the rectangle between two corners, window pixels with y up.
    void blend(Vec2 cornerA, Vec2 cornerB, Color color);
    // Row r counted from the top of the picture.
    const uint8_t* row(int r) const { return &pixels_[static_cast<size_t>(height_ - 1 - r) * static_cast<size_t>(width_) * 3]; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;  // bottom row first
};

bool writePng(const std::string& path, const RgbImage& image);

}  // namespace platform
