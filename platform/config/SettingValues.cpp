/*
 * Checks and converts the text forms of setting values without keeping any state beyond one
 * compiled pattern. The small character tests feed the larger parsers, and parseInteger also
 * serves the port and the loopback address checks. Failure is reported through the return value,
 * with a reason in words for server URLs. Callers trim the text first where outer spaces are to be
 * allowed, since apart from parseMilliseconds the parsers do not do it.
 */
#include "platform/config/SettingValues.h"

#include "platform/regex/Regex.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform::setting_values {
namespace {

// `prefix` must be lower case, because just the text is lowered before the comparison.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == prefix;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text is not a number, which also rejects the empty part in an address like "127.0.0.".
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

bool isHostCharacter(char c) {
    // Plain char may be signed, so the cast is needed for the test against 0x80. Bytes from there
    // on are accepted, which lets host names in UTF-8 pass.
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' ||
           c == '.' || c == '_';
}

}  // namespace

// The result is a view into the caller's text and lives no longer than that text. Text of nothing
// but white space gives an empty view.
std::string_view trim(std::string_view text) {
    const char* space = " \t\r\n\f\v";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    // Bytes outside A to Z stay as they are whatever the locale, so UTF-8 sequences survive.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool normalizeServerUrl(std::string_view text, std::string& url, std::string& reason) {
    std::string_view scheme;
    if (startsWith(text, "https://")) {
        scheme = "https://";
    } else if (startsWith(text, "http://")) {
        scheme = "http://";
    } else {
        reason = "it must start with http:// or https://";
        return false;
    }
    std::string_view rest = text.substr(scheme.size());
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // This runs before the split into host and path, so the path is covered too.
    for (char c : rest) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            reason = "it holds a space or a control character";
            return false;
        }
        if (c == '?' || c == '#') {
            reason = "a base URL has no query or fragment";
            return false;
        }
    }
    std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string_view::npos) {
        reason = "a base URL has no user name or password";
        return false;
    }
    std::string_view host = authority;
    // Empty means that no port was written. A colon with nothing after it is stored as "x"
    // instead, so that "host:" fails the number test below and does not pass as a URL without a
    // port.
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        // A bracket closing at index 1 means "[]", an address with nothing in it.
        if (close == std::string_view::npos || close == 1) {
            reason = "the IPv6 host is not closed by ']'";
            return false;
        }
        for (char c : authority.substr(1, close - 1))
            if (!(isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.')) {
                reason = "the IPv6 host holds a character that is not a hexadecimal digit, ':' or '.'";
                return false;
            }
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                reason = "only a port may follow the IPv6 host";
                return false;
            }
            port = after.substr(1);
            if (port.empty()) port = "x";
        }
    } else {
        // An IPv6 address without brackets such as "::1" splits at its first colon, leaves the
        // host empty and is refused below.
        std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) port = "x";
        }
        for (char c : host)
            if (!isHostCharacter(c)) {
                reason = "the host holds a character that is not a letter, digit, '-' or '.'";
                return false;
            }
    }
    if (host.empty()) {
        reason = "it has no host";
        return false;
    }
    if (!port.empty()) {
        // parseInteger accepts a leading '+', so allDigits is needed as well to refuse a port like
        // "+80".
        std::optional<int> number = parseInteger(port, 1, 65535);
        if (!number || !allDigits(port)) {
            reason = "the port must be a number from 1 to 65535";
            return false;
        }
    }
    url = std::string(scheme);
    url += rest;
    return true;
}

std::string urlHost(std::string_view url) {
    std::size_t begin = url.find("://");
    if (begin == std::string_view::npos) return {};
    std::string_view rest = url.substr(begin + 3);
    rest = rest.substr(0, rest.find('/'));
    // The brackets are kept because isLoopbackHost compares with "[::1]". The colons inside them
    // must not be taken for the start of a port.
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
    return std::string(rest.substr(0, rest.find(':')));
}

bool isLoopbackHost(std::string_view host) {
    std::string lower = lowerAscii(host);
    if (lower == "localhost" || lower == "[::1]") return true;
    // ".localhost" has 10 characters, so the size test demands at least one more in front of it.
    if (lower.size() > 10 && lower.ends_with(".localhost")) return true;
    // 127.0.0.0/8 in dotted decimal.
    if (!lower.starts_with("127.")) return false;
    int parts = 0;
    std::string_view rest = lower;
    while (true) {
        std::size_t dot = rest.find('.');
        std::string_view part = rest.substr(0, dot);
        if (!allDigits(part) || part.size() > 3 || !parseInteger(part, 0, 255)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    return parts == 4;
}

bool isAppId(std::string_view text) {
    return text.size() == 6 && allDigits(text);
}

bool isVisitorDomain(std::string_view text) {
    static const Regex domain(R"(^([\w-]+\.)+[a-zA-Z]{2,4}\z)");
    return domain.isMatch(text);
}

std::optional<long long> parseMilliseconds(std::string_view text) {
    double scale = 1000.0;
    // "ms" must be tested before "s", since it ends with "s" too. "2.5" and "2.5s" both give 2500,
    // and "250ms" gives 250.
    if (text.ends_with("ms")) {
        scale = 1.0;
        text.remove_suffix(2);
    } else if (text.ends_with("s")) {
        text.remove_suffix(1);
    }
    text = trim(text);
    // strtod would also take signs, leading spaces, "inf" and "nan"; demanding a digit or a dot
    // first shuts them out.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.')) return std::nullopt;
    // strtod, not the floating-point from_chars that libc++ 14 lacks; no hexadecimal numbers.
    if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
    const std::string digits(text);
    char* end = nullptr;
    const double number = std::strtod(digits.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end test refuses trailing text. A
    // number too large, like "1e999", comes back infinite.
    if (end != digits.c_str() + digits.size() || !std::isfinite(number)) return std::nullopt;
    // The limits apply after rounding: "0.4ms" rounds to 0 and is refused. They also keep the
    // conversion to an integer within range.
    double milliseconds = std::round(number * scale);
    if (milliseconds < 1 || milliseconds > 3600.0 * 1000.0) return std::nullopt;
    return static_cast<long long>(milliseconds);
}

// from_chars does not accept '+', so one is removed first. `min` and `max` must lie within the
// range of int, because the result is narrowed after the test against them.
std::optional<int> parseInteger(std::string_view text, long long min, long long max) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (number < min || number > max) return std::nullopt;
    return static_cast<int>(number);
}

std::optional<bool> parseFlag(std::string_view text) {
    std::string lower = lowerAscii(text);
    if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") return true;
    if (lower == "0" || lower == "false" || lower == "no" || lower == "off") return false;
    // Other text gives no value rather than false, so callers can tell a wrong word from "off".
    return std::nullopt;
}

}  // namespace platform::setting_values
