/*
 * Feeds SvgSize::read one table of root tags and checks whether it can size each, and to what
 * width and height.
 */
#include "platform/sdl/SvgSize.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlSvgSize, ReadsTheRootSizeLikeTheRasteriser) {
    struct Row {
        const char* svg;
        bool readable;
        float width, height;
    };
    // Inches and points convert at 96 pixels per inch, so 1in gives 96 and 72pt gives 72 / 72 * 96
    // = 96. The stroke-width in that row must not be taken for width, which would give 3.
    const Row rows[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">)", true, 64, 32},
        {R"(<?xml version="1.0"?><svg width="40px" height='20.5px' viewBox="0 0 4 2">)", true, 40, 20.5f},
        {R"(<svg stroke-width="3" width="1in" height="72pt">)", true, 96, 96},
        {R"(<svg viewBox="0 0 120 80">)", true, 120, 80},
        {R"(<svg viewBox="0,0,12.5,8">)", true, 12.5f, 8},
        {R"(<svg width="100%" height="100%" viewBox="0 0 10 10">)", false, 0, 0},  // left to the rasteriser
        {R"(<svg width="10">)", false, 0, 0},
        {R"(<svg>)", false, 0, 0},
        {"not an svg at all", false, 0, 0},
        {R"(<svg width="0" height="5">)", false, 0, 0},
    };
    for (const Row& row : rows) {
        float width = 0, height = 0;
        EXPECT_EQ(platform::SvgSize::read(row.svg, width, height), row.readable) << row.svg;
        // In unreadable rows the zeros are only fillers, so the outputs go unchecked.
        if (row.readable) {
            EXPECT_FLOAT_EQ(width, row.width) << row.svg;
            EXPECT_FLOAT_EQ(height, row.height) << row.svg;
        }
    }
}

}  // namespace
