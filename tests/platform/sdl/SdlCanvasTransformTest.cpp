#include "platform/sdl/CanvasTransform.h"

#include <gtest/gtest.h>

#include <string>

using platform::CanvasTransform;
using platform::Vec2;

namespace {

struct Case {
    int width, height;
    float scale, offsetX, offsetY;  // canvas area's top-left corner, y down
};

class SdlCanvasTransform : public testing::TestWithParam<Case> {};

TEST_P(SdlCanvasTransform, ScalesUniformlyAndCentresTheCanvas) {
    const Case& c = GetParam();
    CanvasTransform t(c.width, c.height);
    EXPECT_FLOAT_EQ(t.scale(), c.scale);
    EXPECT_FLOAT_EQ(t.offsetX(), c.offsetX);
    EXPECT_FLOAT_EQ(t.offsetY(), c.offsetY);

    // The canvas corners land on the corners of the area inside the bars.
    Vec2 topLeft = t.canvasToDrawPixels({-640, 360});
    Vec2 bottomRight = t.canvasToDrawPixels({640, -360});
    EXPECT_NEAR(topLeft.x, c.offsetX, 1e-3);
    EXPECT_NEAR(topLeft.y, c.offsetY, 1e-3);
    EXPECT_NEAR(bottomRight.x, c.width - c.offsetX, 1e-3);
    EXPECT_NEAR(bottomRight.y, c.height - c.offsetY, 1e-3);
    Vec2 centre = t.canvasToDrawPixels({0, 0});
    EXPECT_NEAR(centre.x, c.width / 2.0f, 1e-3);
    EXPECT_NEAR(centre.y, c.height / 2.0f, 1e-3);
}

TEST_P(SdlCanvasTransform, PointerPixelsMapBackToTheCanvasPointDrawnThere) {
    const Case& c = GetParam();
    CanvasTransform t(c.width, c.height);
    for (Vec2 canvas : {Vec2{0, 0}, Vec2{-640, -360}, Vec2{640, 360}, Vec2{123.5f, -77.25f}}) {
        // A pointer pressed where the point was drawn: pointer y grows upwards from the bottom.
        Vec2 drawn = t.canvasToDrawPixels(canvas);
        Vec2 pointer{drawn.x, c.height - drawn.y};
        Vec2 back = t.pointerPixelsToCanvas(pointer);
        EXPECT_NEAR(back.x, canvas.x, 1e-3);
        EXPECT_NEAR(back.y, canvas.y, 1e-3);
        Vec2 again = t.canvasToPointerPixels(canvas);
        EXPECT_NEAR(again.x, pointer.x, 1e-3);
        EXPECT_NEAR(again.y, pointer.y, 1e-3);
    }
    // Bottom-left window pixel (0, 0) with y up is the canvas's bottom-left or left of it.
    Vec2 corner = t.pointerPixelsToCanvas({0, 0});
    EXPECT_LE(corner.x, -640 + 1e-3);
    EXPECT_LE(corner.y, -360 + 1e-3);
}

// A window taller than wide stands the canvas upright, 720 x 1280, and fits that.
TEST(SdlCanvasTransformUpright, APortraitWindowFitsTheUprightCanvas) {
    struct Upright {
        int width, height;
        float scale, offsetX, offsetY;
    };
    for (const Upright c : {Upright{720, 1280, 1.0f, 0, 0}, Upright{1080, 1920, 1.5f, 0, 0},
                            Upright{720, 1400, 1.0f, 0, 60}, Upright{900, 1280, 1.0f, 90, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CanvasTransform t(c.width, c.height);
        EXPECT_FLOAT_EQ(t.canvasSize().x, 720);
        EXPECT_FLOAT_EQ(t.canvasSize().y, 1280);
        EXPECT_FLOAT_EQ(t.scale(), c.scale);
        EXPECT_FLOAT_EQ(t.offsetX(), c.offsetX);
        EXPECT_FLOAT_EQ(t.offsetY(), c.offsetY);
        EXPECT_EQ(t.canvasPixelWidth(), static_cast<int>(720 * c.scale));
        EXPECT_EQ(t.canvasPixelHeight(), static_cast<int>(1280 * c.scale));
        const Vec2 topLeft = t.canvasToDrawPixels({-360, 640});
        EXPECT_NEAR(topLeft.x, c.offsetX, 1e-3);
        EXPECT_NEAR(topLeft.y, c.offsetY, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, SdlCanvasTransform,
    testing::Values(Case{1280, 720, 1.0f, 0, 0},          // reference size
                    Case{3840, 2160, 3.0f, 0, 0},         // 4K television
                    Case{640, 360, 0.5f, 0, 0},           // smaller window
                    Case{1280, 1024, 1.0f, 0, 152},       // taller: bars above and below
                    Case{1920, 720, 1.0f, 320, 0},        // wider: bars left and right
                    Case{1000, 1000, 1000 / 1280.0f, 0, (1000 - 562.5f) / 2}));

}  // namespace
