#pragma once
// JSON for the game: nlohmann/json. `OrderedJson` keeps members in insertion order, for
// request bodies whose member order is fixed. The helpers never throw.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Deeper nesting is refused: writing or comparing such a value recurses once per level.
inline constexpr int kMaxJsonDepth = 256;

// Nesting depth of arrays and objects in `text`, counted outside strings.
inline int jsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Parses one JSON value; nothing for text that is not valid JSON, not valid UTF-8, or
// nested deeper than kMaxJsonDepth.
inline std::optional<OrderedJson> parseJson(std::string_view text) {
    if (jsonNestingDepth(text) > kMaxJsonDepth) return std::nullopt;
    OrderedJson value = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// Compact text without spaces or line breaks; invalid UTF-8 in strings becomes U+FFFD.
inline std::string toCompactText(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace platform
