#include "server/http/RequestLog.h"

#include "server/util/WallTime.h"

#include "platform/log/DebugLog.h"

#include <cstdio>

namespace server {
namespace {

std::string utcNow() {
    WallTime now = WallTime::now();
    const std::tm& utc = now.utc;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.millisecond);
    return text;
}

}  // namespace

std::string logValue(std::string_view value) {
    bool plain = !value.empty();
    for (char c : value)
        if (c <= ' ' || c == '"' || c == '=' || c == '\\' || static_cast<unsigned char>(c) >= 0x7f) plain = false;
    if (plain) return std::string(value);
    std::string text = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string requestLine(const RequestRecord& record) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f", record.milliseconds);
    std::string line = "request time=" + utcNow() + " method=" + logValue(record.method) +
                       " path=" + logValue(record.path) + " client=" + logValue(record.client) +
                       " status=" + std::to_string(record.status) + " outcome=" + logValue(record.outcome) +
                       " ms=" + milliseconds;
    if (!record.detail.empty())
        line += std::string(record.outcome == "error" ? " error=" : " message=") + logValue(record.detail);
    return line;
}

void logRequest(const RequestRecord& record) {
    platform::LogLevel level = record.outcome == "error" ? platform::LogLevel::Error : platform::LogLevel::Debug;
    if (level > platform::DebugLog::level()) return;
    platform::DebugLog::write(level, requestLine(record));
}

}  // namespace server
