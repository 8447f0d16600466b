#include "server/security/SessionToken.h"

#include "server/util/TextChecks.h"

#include <sodium.h>

namespace server {

std::string SessionToken::generate() {
    unsigned char bytes[kTextLength / 2];
    randombytes_buf(bytes, sizeof bytes);
    char text[kTextLength + 1];
    sodium_bin2hex(text, sizeof text, bytes, sizeof bytes);
    return std::string(text, kTextLength);
}

std::optional<std::string> SessionToken::fromAuthorization(std::string_view header) {
    constexpr std::string_view kScheme = "bearer ";
    if (header.size() < kScheme.size() || lowerAscii(header.substr(0, kScheme.size())) != kScheme)
        return std::nullopt;
    std::string_view token = header.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    if (token.size() != kTextLength) return std::nullopt;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return std::string(token);
}

}  // namespace server
