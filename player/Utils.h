#pragma once
// Small static helpers of the account and player code. Log is their one debug log routine:
// every line goes to the platform debug log behind the "-------DEBUG---------:" prefix.

#include <cstdint>
#include <string>
#include <string_view>

class Utils {
public:
    static void Log(std::string_view text);
    // length characters, each drawn evenly from A-Z, a-z and 0-9 with the operating system's
    // random source (the visitor password is made with it). UtilsRandom.cpp.
    static std::string GetRanomStr(std::uint8_t length);
};
