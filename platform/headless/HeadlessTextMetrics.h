#pragma once
// Fixed, font-free glyph metrics so that layouts are the same on every machine:
// a character advances half the font size (a wide CJK character the full size) and its ink
// fills the advance from the baseline to 0.7 of the size; spaces and control characters
// have no ink. Line height 1.2 and ascent 0.9 times the size.

#include "platform/engine/Backend.h"

namespace platform {

class HeadlessTextMetrics : public TextMetrics {
public:
    GlyphMetrics glyph(char32_t cp, float fontSize) override;
    float lineHeight(float fontSize) override { return 1.2f * fontSize; }
    float ascent(float fontSize) override { return 0.9f * fontSize; }

    static bool isWide(char32_t cp);
};

}  // namespace platform
