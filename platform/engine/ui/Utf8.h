#pragma once
// UTF-8 helpers for labels and input fields. Malformed bytes decode as U+FFFD, one each.

#include <string>
#include <string_view>

namespace platform::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
std::string encode(char32_t codePoint);
size_t length(std::string_view text);  // code points

}  // namespace platform::utf8
