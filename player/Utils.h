#pragma once
// Small static helpers of the account and player code. Log is their one debug log routine:
// every line goes to the platform debug log behind the "-------DEBUG---------:" prefix.

#include <string_view>

class Utils {
public:
    static void Log(std::string_view text);
};
