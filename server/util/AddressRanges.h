#pragma once
// A list of IP address ranges, such as "127.0.0.0/8, ::1, 10.1.2.0/24": which client
// addresses may see something. An IPv4 address written as IPv4-mapped IPv6
// (::ffff:127.0.0.1) matches as the IPv4 address it is.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class AddressRanges {
public:
    // Comma-separated addresses or ADDRESS/PREFIX ranges; "none" for no address at all.
    // Nothing when an entry is not an address or a range.
    static std::optional<AddressRanges> parse(std::string_view text);

    bool contains(std::string_view address) const;
    bool empty() const { return ranges_.empty(); }

private:
    struct Range {
        bool v4;
        std::array<std::uint8_t, 16> bytes;
        int prefix;
    };
    static std::optional<Range> parseRange(std::string_view text);

    std::vector<Range> ranges_;
};

}  // namespace server
