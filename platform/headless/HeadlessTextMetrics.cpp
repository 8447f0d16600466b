#include "platform/headless/HeadlessTextMetrics.h"

namespace platform {

bool HeadlessTextMetrics::isWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

GlyphMetrics HeadlessTextMetrics::glyph(char32_t cp, float fontSize) {
    GlyphMetrics g;
    if (cp < 0x20 || cp == 0x7F) return g;  // control characters: no advance, no ink
    g.advance = (isWide(cp) ? 1.0f : 0.5f) * fontSize;
    if (cp == U' ' || cp == 0x3000) return g;
    g.minX = 0;
    g.maxX = g.advance;
    g.minY = 0;
    g.maxY = 0.7f * fontSize;
    return g;
}

}  // namespace platform
