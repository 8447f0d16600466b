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
    EXPECT_NEAR(t.offsetX(), c.offsetX, 1e-3);
    EXPECT_NEAR(t.offsetY(), c.offsetY, 1e-3);

    // The canvas corners land on the corners of the area inside the bars.
    const Vec2 half{t.canvasSize().x / 2, t.canvasSize().y / 2};
    Vec2 topLeft = t.canvasToDrawPixels({-half.x, half.y});
    Vec2 bottomRight = t.canvasToDrawPixels({half.x, -half.y});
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

// A window taller than wide stands the canvas upright around 720 x 1280 and gives it the
// window's shape up to 27:64; a phone, a tablet and a window beyond that (bars above and below).
TEST(SdlCanvasTransformUpright, APortraitWindowFitsTheUprightCanvas) {
    struct Upright {
        int width, height;
        float canvasWidth, canvasHeight, scale, offsetX, offsetY;
    };
    for (const Upright c : {Upright{720, 1280, 720, 1280, 1.0f, 0, 0}, Upright{1080, 1920, 720, 1280, 1.5f, 0, 0},
                            Upright{720, 1400, 720, 1400, 1.0f, 0, 0}, Upright{900, 1280, 900, 1280, 1.0f, 0, 0},
                            Upright{1170, 2532, 720, 2532 / 1.625f, 1.625f, 0, 0},
                            Upright{1536, 2048, 960, 1280, 1.6f, 0, 0},
                            Upright{720, 2000, 720, 720 * 64 / 27.0f, 1.0f, 0, (2000 - 720 * 64 / 27.0f) / 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CanvasTransform t(c.width, c.height);
        EXPECT_FLOAT_EQ(t.canvasSize().x, c.canvasWidth);
        EXPECT_NEAR(t.canvasSize().y, c.canvasHeight, 1e-2);
        EXPECT_FLOAT_EQ(t.scale(), c.scale);
        EXPECT_NEAR(t.offsetX(), c.offsetX, 1e-2);
        EXPECT_NEAR(t.offsetY(), c.offsetY, 1e-2);
        const Vec2 topLeft = t.canvasToDrawPixels({-c.canvasWidth / 2, c.canvasHeight / 2});
        EXPECT_NEAR(topLeft.x, c.offsetX, 1e-2);
        EXPECT_NEAR(topLeft.y, c.offsetY, 1e-2);
    }
}

// Every window from 27:64 to 64:27 (21:9 as ultra-wide screens have it) is filled: the canvas takes its shape and always holds the
// reference rectangle (1280 x 720, upright 720 x 1280) that the screens are laid out for.
TEST(SdlCanvasTransformShapes, FromUprightToUltraWideNoBarsAndTheReferenceInside) {
    for (int width = 456; width <= 2560; width += 8) {  // 27:64 to 64:27 of 1080
        const int height = 1080;
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        for (const bool upright : {false, true}) {
            const int w = upright ? height : width, h = upright ? width : height;
            CanvasTransform t(w, h);
            EXPECT_LE(t.offsetX(), 0.5f);
            EXPECT_LE(t.offsetY(), 0.5f);
            const bool tall = h > w;
            EXPECT_GE(t.canvasSize().x, tall ? 720 : 1280);
            EXPECT_GE(t.canvasSize().y, tall ? 1280 : 720);
            EXPECT_TRUE(t.canvasSize().x == (tall ? 720 : 1280) || t.canvasSize().y == (tall ? 1280 : 720));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, SdlCanvasTransform,
    testing::Values(Case{1280, 720, 1.0f, 0, 0},          // reference size
                    Case{3840, 2160, 3.0f, 0, 0},         // 4K television
                    Case{640, 360, 0.5f, 0, 0},           // smaller window
                    Case{1280, 1024, 1.0f, 0, 0},         // taller: the canvas grows upwards
                    Case{1600, 720, 1.0f, 0, 0},          // wider: the canvas widens
                    Case{1920, 720, 1.0f, (1920 - 720 * 64 / 27.0f) / 2, 0},  // beyond 64:27: bars beside
                    Case{1000, 1000, 1000 / 1280.0f, 0, 0}));

}  // namespace
