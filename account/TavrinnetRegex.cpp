/*
 * Most checks here match the input against an anchored pattern held in a function-local static, so
 * each pattern is built on its check's first call. The IPv4 check adds code of its own, cutting
 * the input with splitAt and reading each piece as a number with sixteenBitValue, while the IPv6
 * check uses GetStringCount to choose between two patterns. GetCount walks the UTF-8 input through
 * nextCodePoint, because its result depends on characters and not on bytes. The general operations
 * at the end build the caller's pattern again on each call.
 */
#include "account/TavrinnetRegex.h"

#include <cstdint>

#include "platform/regex/Regex.h"

namespace TavrinCommonSupport {
namespace {

using platform::Regex;

// The pieces of input between the separators, empty pieces kept.
std::vector<std::string_view> splitAt(std::string_view input, char separator) {
    // The pieces are views into input and own no text, so they must not outlive its buffer. The
    // result holds one piece more than there are separators: "1..2" cut at '.' gives "1", "" and
    // "2", and empty input gives one empty piece.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = input.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, end - start));
        start = end + 1;
    }
}

// The value of a part that matched "^\d+$" when its digits read as a 16-bit unsigned
// number; -1 for digits of other scripts or a larger value. The single line feed that the
// final "$" lets through counts as trailing white space.
int sixteenBitValue(std::string_view part) {
    if (!part.empty() && part.back() == '\n') part.remove_suffix(1);
    if (part.empty()) return -1;
    std::int64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return -1;
        // The limit is tested after each digit, so value never grows beyond 655359 however long
        // the part is. Leading zeros add nothing: "007" reads as 7.
        value = value * 10 + (c - '0');
        if (value > 65535) return -1;
    }
    return static_cast<int>(value);
}

// Decodes one UTF-8 sequence at text[i]; a byte that starts no valid sequence is taken
// alone as U+FFFD. Advances i.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller must pass i below text.size(), since the lead byte is read without a check.
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text is caught here, before the loop would read past
    // the end.
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Advancing by one byte, not by the expected length, lets the next byte be read as a
            // new lead. The bytes E4 41 therefore give U+FFFD and then 'A', and the letter is not
            // swallowed.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E4 B8 80 starts with 4, becomes 0x138 after B8 and
        // ends as U+4E00.
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    // The surrogate range is refused too, as UTF-8 may not encode those values.
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

}  // namespace

TavrinnetRegex& TavrinnetRegex::GetInstance() {
    static TavrinnetRegex instance;
    return instance;
}

bool TavrinnetRegex::IsEmail(std::string_view input) {
    // The repeated group takes each domain label with its dot. What follows the last dot must be
    // two to four letters or one to three digits, so a longer ending is refused.
    static const Regex pattern(
        R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsChineseCh(std::string_view input) {
    // The range runs from U+4E00 to U+9FA5, the same characters that GetCount counts twice. The +
    // makes empty input fail.
    static const Regex pattern("^[一-龥]+$");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsPhone(std::string_view input) {
    // A three-digit area code goes with eight digits and a four-digit one with seven, eleven
    // digits either way. The code starts with 0, may stand in brackets, and may be followed by one
    // hyphen or space.
    static const Regex pattern(
        R"(^\(0\d{2}\)[- ]?\d{8}$|^0\d{2}[- ]?\d{8}$|^\(0\d{3}\)[- ]?\d{7}$|^0\d{3}[- ]?\d{7}$)");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsMobilePhone(std::string_view input) {
    static const Regex pattern(R"(^13\d{9}$)");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsNumber(std::string_view input) {
    // A decimal point needs digits on both sides: "-0.5" passes, while ".5", "5." and "+5" do not.
    static const Regex pattern(R"(^-?\d+$|^(-?\d+)(\.\d+)?$)");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsNotNagtive(std::string_view input) {
    static const Regex pattern(R"(^\d+$)");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsUint(std::string_view input) {
    // One digit from 1 to 9 must occur somewhere, so "010" passes and "000" fails.
    static const Regex pattern("^[0-9]*[1-9][0-9]*$");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsEnglisCh(std::string_view input) {
    static const Regex pattern("^[A-Za-z]+$");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsNumAndEnCh(std::string_view input) {
    static const Regex pattern("^[A-Za-z0-9]+$");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsURL(std::string_view input) {
    static const Regex pattern(R"(^[a-zA-Z]+://(\w+(-\w+)*)(\.(\w+(-\w+)*))*(\?\S*)?$)");
    return pattern.isMatch(input);
}

bool TavrinnetRegex::IsIPv4(std::string_view input) {
    static const Regex digits(R"(^\d+$)");
    for (std::string_view part : splitAt(input, '.')) {
        // This test also refuses the empty pieces that splitAt keeps, as in "1..2".
        if (!digits.isMatch(part)) return false;
        const int value = sixteenBitValue(part);
        if (value < 0 || value >= 256) return false;
    }
    return true;
}

bool TavrinnetRegex::IsIPV6(std::string_view input) {
    static const Regex compressed(R"(^([\da-f]{1,4}:){0,5}::([\da-f]{1,4}:){0,5}[\da-f]{1,4}$)");
    static const Regex full(R"(^([\da-f]{1,4}:){7}[\da-f]{1,4}$)");
    if (splitAt(input, ':').size() > 8) return false;
    // One "::" selects the compressed pattern, none selects the full form of eight groups, and
    // more than one is refused.
    const int doubleColons = GetStringCount(input, "::");
    if (doubleColons > 1) return false;
    return doubleColons == 1 ? compressed.isMatch(input) : full.isMatch(input);
}

int TavrinnetRegex::GetCount(std::string_view input) {
    int count = 0;
    for (std::size_t i = 0; i < input.size();) {
        const char32_t cp = nextCodePoint(input, i);
        // For example, "a一" counts 1 + 2 = 3. A byte that is not valid UTF-8 arrives as U+FFFD and
        // counts 1.
        if (cp >= 0x4E00 && cp <= 0x9FA5) {
            count += 2;
        } else {
            count += cp >= 0x10000 ? 2 : 1;  // a surrogate pair in UTF-16
        }
    }
    return count;
}

int TavrinnetRegex::GetStringCount(std::string_view input, std::string_view compare) {
    // With an empty compare the search would find the same position again and again, and the loop
    // would not end.
    if (compare.empty()) return 0;
    int count = 0;
    // The search resumes behind the whole match, so "aa" occurs once in "aaa" and twice in "aaaa".
    for (std::size_t at = input.find(compare); at != std::string_view::npos; at = input.find(compare, at + compare.size()))
        ++count;
    return count;
}

bool TavrinnetRegex::IsMatch(std::string_view pattern, std::string_view input) {
    return Regex(pattern).isMatch(input);
}

std::string TavrinnetRegex::Replace(std::string_view pattern, std::string_view input, std::string_view replacement) {
    return Regex(pattern).replace(input, replacement);
}

std::vector<std::string> TavrinnetRegex::Split(std::string_view pattern, std::string_view input) {
    return Regex(pattern).split(input);
}

}  // namespace TavrinCommonSupport
