/*
 * Turns a comma-separated list into ranges of address bytes with a prefix length, then tests an
 * address by comparing its leading bits with each range. List entries and tested addresses go
 * through the same readAddress, so both sides have one form before samePrefix sees them. One bad
 * entry makes the whole list fail.
 */
#include "server/util/AddressRanges.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace server {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The address's bytes, IPv4 in the first four; IPv4-mapped IPv6 counts as IPv4.
bool readAddress(std::string_view text, bool& v4, std::array<std::uint8_t, 16>& bytes) {
    // inet_pton needs a zero-terminated string, which a string_view does not promise.
    std::string copy(text);
    bytes.fill(0);
    in_addr address4{};
    if (::inet_pton(AF_INET, copy.c_str(), &address4) == 1) {
        v4 = true;
        std::memcpy(bytes.data(), &address4, 4);
        return true;
    }
    in6_addr address6{};
    if (::inet_pton(AF_INET6, copy.c_str(), &address6) != 1) return false;
    if (IN6_IS_ADDR_V4MAPPED(&address6)) {
        v4 = true;
        std::memcpy(bytes.data(), &address6.s6_addr[12], 4);
        return true;
    }
    v4 = false;
    std::memcpy(bytes.data(), address6.s6_addr, 16);
    return true;
}

bool samePrefix(const std::array<std::uint8_t, 16>& a, const std::array<std::uint8_t, 16>& b, int bits) {
    int whole = bits / 8;
    if (std::memcmp(a.data(), b.data(), static_cast<std::size_t>(whole)) != 0) return false;
    int rest = bits % 8;
    // Whole bytes were enough. Returning here also keeps the index below inside the array: for
    // /128, `whole` is 16.
    if (rest == 0) return true;
    auto mask = static_cast<std::uint8_t>(0xff << (8 - rest));
    return (a[static_cast<std::size_t>(whole)] & mask) == (b[static_cast<std::size_t>(whole)] & mask);
}

}  // namespace

std::optional<AddressRanges::Range> AddressRanges::parseRange(std::string_view text) {
    Range range{};
    std::string_view address = text;
    std::optional<int> prefix;
    if (std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        address = text.substr(0, slash);
        std::string_view digits = text.substr(slash + 1);
        int bits = -1;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        // from_chars stops at the first character that is no digit, so "24x" is caught only by
        // comparing `end`.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
        prefix = bits;
    }
    if (!readAddress(address, range.v4, range.bytes)) return std::nullopt;
    int width = range.v4 ? 32 : 128;
    // A mapped IPv4 address with a prefix counts the prefix over the whole IPv6 address.
    if (prefix && range.v4 && address.find(':') != std::string_view::npos) *prefix -= 96;
    range.prefix = prefix.value_or(width);
    if (range.prefix < 0 || range.prefix > width) return std::nullopt;
    return range;
}

std::optional<AddressRanges> AddressRanges::parse(std::string_view text) {
    AddressRanges result;
    text = trimmed(text);
    if (text == "none") return result;
    while (true) {
        std::size_t comma = text.find(',');
        // An empty entry is no address, so empty text or a trailing comma fails the list.
        std::optional<Range> range = parseRange(trimmed(text.substr(0, comma)));
        if (!range) return std::nullopt;
        result.ranges_.push_back(*range);
        if (comma == std::string_view::npos) break;
        text = text.substr(comma + 1);
    }
    return result;
}

bool AddressRanges::contains(std::string_view address) const {
    bool v4 = false;
    std::array<std::uint8_t, 16> bytes{};
    // Text that is no address lies in no range.
    if (!readAddress(address, v4, bytes)) return false;
    for (const Range& range : ranges_)
        if (range.v4 == v4 && samePrefix(range.bytes, bytes, range.prefix)) return true;
    return false;
}

}  // namespace server
