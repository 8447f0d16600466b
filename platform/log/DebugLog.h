#pragma once
// The one debug log routine of the game. Where lines go (stderr, a file, nowhere) and how
// verbose it is are settings; callers never pass passwords or tokens.

#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

class DebugLog {
public:
    // Destination: "stderr" (default), "none", or a file path (appended to, owner-only).
    // Returns false (and keeps the previous destination) when the file cannot be opened.
    static bool setDestination(const std::string& destination);
    static void setLevel(LogLevel level);
    static LogLevel level();
    // Parses "error", "warning", "info" or "debug"; false for anything else.
    static bool parseLevel(std::string_view text, LogLevel& out);

    static void write(LogLevel level, std::string_view line);
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void debug(std::string_view line) { write(LogLevel::Debug, line); }
};

}  // namespace platform
