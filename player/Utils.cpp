#include "player/Utils.h"

#include <string>

#include "platform/log/DebugLog.h"

void Utils::Log(std::string_view text) {
    std::string line = "-------DEBUG---------:";
    line += text;
    platform::DebugLog::debug(line);
}
