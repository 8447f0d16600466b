#include "platform/sdl/DrawingBuffer.h"

#include <algorithm>
#include <cmath>

namespace platform {

BufferSize DrawingBufferFor(double cssWidth, double cssHeight, double devicePixelRatio, double maxPixels) {
    const double width = cssWidth > 0 ? cssWidth : 1, height = cssHeight > 0 ? cssHeight : 1;
    double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
    if (maxPixels > 0 && width * height * ratio * ratio > maxPixels) ratio = std::sqrt(maxPixels / (width * height));
    return {std::max(1, static_cast<int>(std::lround(width * ratio))),
            std::max(1, static_cast<int>(std::lround(height * ratio)))};
}

}  // namespace platform
