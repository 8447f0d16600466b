#pragma once
// Finds font files through fontconfig.

#include <string>

namespace platform {

struct FontFile {
    std::string path;  // empty = none found
    int index = 0;     // face index inside a collection (.ttc)
};

class FontLocator {
public:
    // Best match for a family name (fontconfig substitutes a similar font when it is absent).
    static FontFile byFamily(const std::string& family);
    // A font whose character set contains the code point; empty when none has it.
    static FontFile covering(char32_t codePoint);
};

}  // namespace platform
