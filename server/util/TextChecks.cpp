#include "server/util/TextChecks.h"

#include <charconv>

namespace server {

namespace {

// Decodes one UTF-8 sequence at `i`; returns its code point and advances `i`, or -1.
long decodeOne(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t extra;
    long code;
    long minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    if (i + extra >= text.size()) return -1;
    for (std::size_t k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    i += extra + 1;
    return code;
}

}  // namespace

std::optional<std::size_t> utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        long code = decodeOne(text, i);
        if (code < 0) return std::nullopt;
        units += code >= 0x10000 ? 2 : 1;
    }
    return units;
}

bool isValidUtf8(std::string_view text) { return utf16Length(text).has_value(); }

bool isPlausibleEmail(std::string_view text) {
    if (text.size() < 3 || text.size() > 254 || !isValidUtf8(text)) return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == ',' ||
            c == ';')
            return false;
    }
    std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
        return false;
    std::string_view domain = text.substr(at + 1);
    std::size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot > 0 && domain.front() != '.' && domain.back() != '.' &&
           domain.find("..") == std::string_view::npos;
}

std::string mailAddressProblem(std::string_view email) {
    std::size_t at = email.rfind('@');
    if (at == std::string_view::npos) return "please enter a valid e-mail address";
    if (at > 64) return "the part of the e-mail address before the @ is too long (at most 64 bytes)";
    std::string_view domain = email.substr(at + 1);
    if (domain.find('[') != std::string_view::npos || domain.find(']') != std::string_view::npos)
        return "e-mail addresses with an IP address are not accepted, please use one with a domain name";
    return {};
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::optional<std::int64_t> parseUserId(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value <= 0) return std::nullopt;
    return value;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace server
