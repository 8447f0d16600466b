#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/sdl/SdlTestSupport.h"

using platform::DrawItem;
using platform::DrawList;
using platform::GlyphMetrics;
using sdltest::Picture;

namespace {

// Metrics are offsets from the pen and the baseline, while an item's dst holds a centre and a
// size. With minX 2, maxX 22 and penX -300, the centre is -300 + 12 = -288 and the width is 20.
DrawItem glyphAt(platform::TextMetrics& text, char32_t cp, float size, float penX, float baseline) {
    GlyphMetrics m = text.glyph(cp, size);
    DrawItem item;
    item.kind = DrawItem::Kind::Glyph;
    item.glyph = cp;
    item.fontSize = size;
    item.dst = {penX + (m.minX + m.maxX) / 2, baseline + (m.minY + m.maxY) / 2, m.maxX - m.minX,
                m.maxY - m.minY};
    return item;
}

// Bright pixels inside a window-pixel box (y down).
int inkIn(const Picture& picture, int x0, int y0, int x1, int y1) {
    int count = 0;
    // Clamping to the picture lets callers widen a box past an edge; a box wholly outside gives
    // empty loops and a count of 0.
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width()); ++x)
            if (picture.at(x, y).r > 100) ++count;
    return count;
}

TEST(SdlText, LatinMetricsComeFromTheRealFontAndIgnoreTheWindowSize) {
    auto small = sdltest::openBackend("software", 640, 360);
    ASSERT_TRUE(small);
    platform::TextMetrics& text = small->text();
    GlyphMetrics w = text.glyph('W', 40);
    GlyphMetrics i = text.glyph('i', 40);
    GlyphMetrics g = text.glyph('g', 40);
    GlyphMetrics space = text.glyph(' ', 40);
    EXPECT_GT(w.advance, i.advance * 2);  // a proportional font
    EXPECT_LT(g.minY, 0);                 // descender below the baseline
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.maxX - space.minX, 0);
    EXPECT_NEAR(text.lineHeight(40), 2 * text.lineHeight(20), 0.01);  // linear in size
    EXPECT_GT(text.ascent(40), 25);
    EXPECT_LT(text.ascent(40), text.lineHeight(40));

    float advanceSmallWindow = w.advance;
    // `text` was obtained from this backend and must not be used after the reset. The advance is
    // kept in a local for the comparison with the larger window.
    small.reset();
    auto large = sdltest::openBackend("software", 2560, 1440);
    ASSERT_TRUE(large);
    EXPECT_FLOAT_EQ(large->text().glyph('W', 40).advance, advanceSmallWindow);
}

// DejaVu Sans has no CJK glyphs; the fallback font must supply them, or typed names vanish.
TEST(SdlText, CjkCodePointsFallBackToAFontThatHasThem) {
    sdltest::TempDir dir;
    auto backend = sdltest::openBackend("software");
    ASSERT_TRUE(backend);
    platform::TextMetrics& text = backend->text();
    const char32_t guo = 0x56FD;  // a common CJK ideograph
    GlyphMetrics m = text.glyph(guo, 48);
    EXPECT_GT(m.advance, 30);
    EXPECT_GT(m.maxX - m.minX, 20);
    EXPECT_GT(m.maxY - m.minY, 20);

    DrawList list;
    list.clear = {0, 0, 0, 1};
    list.items = {glyphAt(text, guo, 48, -300, 0), glyphAt(text, 'H', 48, 100, 0)};
    backend->render(list);
    std::string shot = dir.file("text.png");
    ASSERT_TRUE(backend->saveScreenshot(shot));
    Picture picture(shot);
    ASSERT_TRUE(picture.valid());

    // Ink inside each glyph's box (pen -300 / 100, baseline 0 -> pixel row 360; one pixel of
    // slack for rounding), none a few pixels outside it.
    for (const DrawItem& item : list.items) {
        // Adding 640 moves x from the centre origin to window pixels; for y the sign flips as
        // well. With cx -280 and w 40 the left edge is 640 - 280 - 20 = 340, less one pixel of
        // slack: 339.
        int left = static_cast<int>(std::floor(640 + item.dst.cx - item.dst.w / 2)) - 1;
        int right = static_cast<int>(std::ceil(640 + item.dst.cx + item.dst.w / 2)) + 1;
        int top = static_cast<int>(std::floor(360 - item.dst.cy - item.dst.h / 2)) - 1;
        int bottom = static_cast<int>(std::ceil(360 - item.dst.cy + item.dst.h / 2)) + 1;
        int inside = inkIn(picture, left, top, right, bottom);
        // Strokes fill only part of a box, so an eighth of its area is enough: a 42 by 42 box
        // needs more than 220 bright pixels.
        EXPECT_GT(inside, (right - left) * (bottom - top) / 8) << "glyph " << static_cast<int>(item.glyph);
        int all = inkIn(picture, left - 6, top - 6, right + 6, bottom + 6);
        EXPECT_LE(all - inside, 4) << "ink outside the box of glyph " << static_cast<int>(item.glyph);
    }
}

TEST(SdlText, GlyphsScaleWithTheirItemAndTakeTheItemColour) {
    sdltest::TempDir dir;
    auto backend = sdltest::openBackend("opengl");
    ASSERT_TRUE(backend);
    platform::TextMetrics& text = backend->text();
    DrawItem big = glyphAt(text, 'I', 40, 0, 0);
    // Only the size changes: the centre and fontSize stay, so the box grows equally in all
    // directions and no longer sits on the baseline.
    big.dst.w *= 3;  // a label tweened to three times its size
    big.dst.h *= 3;
    big.color = {0, 1, 0, 1};
    DrawList list;
    list.items = {big};
    backend->render(list);
    std::string shot = dir.file("big.png");
    ASSERT_TRUE(backend->saveScreenshot(shot));
    Picture picture(shot);
    ASSERT_TRUE(picture.valid());
    int top = static_cast<int>(360 - big.dst.cy - big.dst.h / 2);
    int bottom = static_cast<int>(360 - big.dst.cy + big.dst.h / 2);
    int x = static_cast<int>(640 + big.dst.cx);
    // The stem of 'I' crosses the box centre, so this column should be inked near both ends. Ink
    // that stayed at the unscaled size would miss these two points.
    EXPECT_GT(picture.at(x, top + 3).g, 200);
    EXPECT_GT(picture.at(x, bottom - 3).g, 200);
    // White ink would pass the green checks too; low red shows that the item colour was applied.
    EXPECT_LT(picture.at(x, top + 3).r, 30);
    EXPECT_LT(picture.at(x, top - 4).g, 30);
}

// A label is rendered at the pixel size it shows: its font size times its own and its
// parents' scale (dst against the ink box) times the window's pixels per canvas unit; a
// label drawn small is not a large image shrunk, a large one not a small image stretched.
TEST(SdlText, GlyphImagesAreMadeAtTheSizeTheyShow) {
    struct Case {
        float itemScale;
        int pixelSize;  // font 30 in a window of 2 pixels per canvas unit
    };
    for (const Case c : {Case{1, 60}, Case{0.5f, 30}, Case{0.25f, 15}, Case{2, 120}}) {
        SCOPED_TRACE(c.itemScale);
        auto backend = sdltest::openBackend("software", 2560, 1440);
        ASSERT_TRUE(backend);
        platform::TextMetrics& text = backend->text();
        DrawItem item = glyphAt(text, 'E', 30, 0, 0);
        item.dst.w *= c.itemScale;
        item.dst.h *= c.itemScale;
        DrawList list;
        list.items = {item};
        backend->render(list);
        auto* sdlText = dynamic_cast<platform::SdlText*>(&text);
        ASSERT_NE(sdlText, nullptr);
        EXPECT_EQ(sdlText->imageSizes(), std::vector<int>{c.pixelSize});
    }
}

}  // namespace
