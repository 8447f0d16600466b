/*
 * Asks fontconfig for the best font for a family name or a single character and returns its path
 * and face index. Both lookups build a pattern, hand it to matchPattern and destroy it afterwards.
 * Only the character lookup passes a set the result must cover.
 */
#include "platform/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace platform {

namespace {

FontFile matchPattern(FcPattern* pattern, FcCharSet* mustCover) {
    FontFile found;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (!match) return found;
    FcChar8* file = nullptr;
    int index = 0;
    FcCharSet* charset = nullptr;
    bool covers = true;
    if (mustCover) {
        // The nearest match may still lack the requested character, so its own character set is
        // checked. Without this, covering could return a font that cannot draw the code point.
        covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                 FcCharSetIsSubset(mustCover, charset);
    }
    if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to match, so it is copied before match is destroyed.
        found.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

FontFile FontLocator::byFamily(const std::string& family) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FontFile found = matchPattern(pattern, nullptr);
    FcPatternDestroy(pattern);
    return found;
}

FontFile FontLocator::covering(char32_t codePoint) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, static_cast<FcChar32>(codePoint));
    // The pattern holds its own reference to the set; ours stays valid for the subset check and is
    // released separately.
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FontFile found = matchPattern(pattern, charset);
    FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace platform
