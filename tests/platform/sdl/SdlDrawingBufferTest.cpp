#include "platform/sdl/DrawingBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using platform::BufferSize;
using platform::DrawingBufferFor;

namespace {

// A page's drawing buffer: CSS size times the device pixel ratio while it fits the budget;
// past it the ratio drops to fit, keeping the shape; broken input gives a usable buffer.
TEST(SdlDrawingBuffer, DevicePixelsWithinTheBudget) {
    struct Case {
        double cssWidth, cssHeight, ratio;
        int width, height;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{390, 844, 3, 1170, 2532},     // phone
                         Case{768, 1024, 2, 1536, 2048},    // tablet
                         Case{1920, 1080, 1, 1920, 1080},   // TV
                         Case{2560, 1080, 1, 2560, 1080},   // ultra-wide
                         Case{412.5, 915, 2.625, 1083, 2402},  // fractional sizes and ratios round
                         Case{1920, 1080, 2, 2731, 1536},   // 8.3 M pixels asked: 4 Mi given
                         Case{1280, 720, 0, 1280, 720},     // unknown ratio: 1
                         Case{1280, 720, nan, 1280, 720},
                         Case{0, -5, 2, 2, 2}}) {           // no size yet: 1 x 1 CSS pixel
        SCOPED_TRACE(std::to_string(c.cssWidth) + " x " + std::to_string(c.cssHeight) + " @ " + std::to_string(c.ratio));
        const BufferSize buffer = DrawingBufferFor(c.cssWidth, c.cssHeight, c.ratio);
        EXPECT_EQ(buffer.width, c.width);
        EXPECT_EQ(buffer.height, c.height);
        EXPECT_LE(static_cast<double>(buffer.width) * buffer.height, platform::kDrawingBufferPixels * 1.001);
    }
}

}  // namespace
