/*
 * Reads the opening svg tag as plain text, without an XML parser. If width or height is present,
 * both must be lengths it can convert; the viewBox counts only when neither is there. On false the
 * outputs may be partly written, and the caller has to find the size another way.
 */
#include "platform/sdl/SvgSize.h"

#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The value of attribute name inside the tag text, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // Without this test, looking for width would stop at stroke-width.
        bool startsWord = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\t' || tag[pos - 1] == '\n' ||
                                      tag[pos - 1] == '\r');
        size_t after = pos + name.size();
        while (after < tag.size() && (tag[after] == ' ' || tag[after] == '\t' || tag[after] == '\n')) ++after;
        if (startsWord && after < tag.size() && tag[after] == '=') {
            ++after;
            while (after < tag.size() && (tag[after] == ' ' || tag[after] == '\t' || tag[after] == '\n')) ++after;
            if (after < tag.size() && (tag[after] == '"' || tag[after] == '\'')) {
                size_t close = tag.find(tag[after], after + 1);
                if (close == std::string_view::npos) return {};
                return std::string(tag.substr(after + 1, close - after - 1));
            }
        }
        // Goes on behind the rejected match: in stroke-width="2" width="40" the first hit follows
        // a hyphen, and the second yields 40.
        pos = after;
    }
    return {};
}

// A length in px; false for units other than px, pt, pc, mm, cm, in (or none).
bool length(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    // The negated comparison also turns away NaN, along with zero and negative lengths.
    if (end == text.c_str() || !(value > 0)) return false;
    std::string unit(end);
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    // 72pt becomes 72 / 72 * 96 = 96 px; 100% leaves the unit "%" and is refused.
    constexpr float dpi = 96.0f;
    if (unit.empty() || unit == "px") out = value;
    else if (unit == "pt") out = value / 72.0f * dpi;
    else if (unit == "pc") out = value / 6.0f * dpi;
    else if (unit == "mm") out = value / 25.4f * dpi;
    else if (unit == "cm") out = value / 2.54f * dpi;
    else if (unit == "in") out = value * dpi;
    else return false;
    return true;
}

}  // namespace

bool SvgSize::read(std::string_view svg, float& width, float& height) {
    size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return false;
    size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return false;
    std::string_view tag = svg.substr(start, end - start);
    std::string w = attribute(tag, "width"), h = attribute(tag, "height");
    if (!w.empty() || !h.empty()) return length(w, width) && length(h, height);
    std::string box = attribute(tag, "viewBox");
    char* cursor = box.data();
    char* next = nullptr;
    float values[4];
    // "0 0 24 24" gives a size of 24 x 24; the first two numbers are the origin and go unused. An
    // empty or short viewBox makes strtof stop without moving, which ends in false.
    for (float& value : values) {
        value = std::strtof(cursor, &next);
        if (next == cursor) return false;
        cursor = next;
        while (*cursor == ',' || *cursor == ' ') ++cursor;
    }
    if (!(values[2] > 0 && values[3] > 0)) return false;
    width = values[2];
    height = values[3];
    return true;
}

}  // namespace platform
