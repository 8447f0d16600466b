#pragma once
// %XX decoding of URL paths, query strings and form bodies. A '%' not followed by two hex
// digits stays as it is.

#include <string>
#include <string_view>

namespace server {

// `plusIsSpace`: '+' means a space, as in query strings and form bodies (not in paths).
std::string urlDecode(std::string_view text, bool plusIsSpace);

}  // namespace server
