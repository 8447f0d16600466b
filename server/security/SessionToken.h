#pragma once
// Session tokens: 32 bytes from the operating system's random source, as 64 hex digits.

#include <optional>
#include <string>
#include <string_view>

namespace server {

class SessionToken {
public:
    static constexpr std::size_t kTextLength = 64;

    static std::string generate();
    // The token of an "Authorization: Bearer <token>" header; nothing when the header is
    // missing, uses another scheme or the token is not 64 hex digits.
    static std::optional<std::string> fromAuthorization(std::string_view header);
};

}  // namespace server
