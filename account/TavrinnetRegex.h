#pragma once
// Text checks by regular expression: e-mail address, phone numbers, numbers, letters, Chinese
// characters, URL, IPv4 and IPv6 addresses, and general pattern operations. The account
// screens use IsEmail. Every check takes the whole, untrimmed input; the fixed patterns are
// compiled once and reused.

#include <string>
#include <string_view>
#include <vector>

namespace TavrinCommonSupport {

class TavrinnetRegex {
public:
    // The one instance; it has no state and no operation needs it.
    static TavrinnetRegex& GetInstance();

    static bool IsEmail(std::string_view input);
    static bool IsChineseCh(std::string_view input);
    static bool IsPhone(std::string_view input);
    static bool IsMobilePhone(std::string_view input);
    static bool IsNumber(std::string_view input);
    static bool IsNotNagtive(std::string_view input);
    static bool IsUint(std::string_view input);
    static bool IsEnglisCh(std::string_view input);
    static bool IsNumAndEnCh(std::string_view input);
    static bool IsURL(std::string_view input);
    static bool IsIPv4(std::string_view input);
    static bool IsIPV6(std::string_view input);

    // Length in UTF-16 code units, each character from U+4E00 to U+9FA5 counted twice.
    static int GetCount(std::string_view input);
    // Non-overlapping occurrences of compare, searched from the left; 0 for an empty compare.
    static int GetStringCount(std::string_view input, std::string_view compare);

    static bool IsMatch(std::string_view pattern, std::string_view input);
    static std::string Replace(std::string_view pattern, std::string_view input, std::string_view replacement);
    static std::vector<std::string> Split(std::string_view pattern, std::string_view input);
};

}  // namespace TavrinCommonSupport
