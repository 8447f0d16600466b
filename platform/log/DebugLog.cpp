#include "DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// The level is read without the lock: many threads ask it for every line they might write.
struct LogState {
    std::mutex mutex;
    std::atomic<LogLevel> level{LogLevel::Info};
    FILE* file = stderr;
    bool ownsFile = false;
};

LogState& state() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error";
        case LogLevel::Warning: return "warning";
        case LogLevel::Info: return "info";
        case LogLevel::Debug: return "debug";
    }
    return "info";
}

// A log may hold secrets (a server logs the codes it mails): the file is the owner's only,
// also when it existed before. Devices and pipes keep their permissions.
FILE* openOwnerOnly(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ::fchmod(fd, 0600);
    FILE* file = ::fdopen(fd, "a");
    // A failed fdopen leaves the descriptor open and still ours to close.
    if (!file) ::close(fd);
    return file;
}

}  // namespace

bool DebugLog::setDestination(const std::string& destination) {
    LogState& s = state();
    FILE* next = nullptr;
    bool owns = false;
    if (destination.empty() || destination == "stderr") {
        next = stderr;
    } else if (destination != "none") {
        // Opened before the old stream is touched, so a failure leaves logging as it was. For
        // "none", next stays null and write() drops the lines.
        next = openOwnerOnly(destination);
        if (!next) return false;
        owns = true;
    }
    std::lock_guard lock(s.mutex);
    // stderr is not owned and so is never closed here.
    if (s.ownsFile && s.file) std::fclose(s.file);
    s.file = next;
    s.ownsFile = owns;
    return true;
}

void DebugLog::setLevel(LogLevel level) { state().level = level; }

LogLevel DebugLog::level() { return state().level; }

bool DebugLog::parseLevel(std::string_view text, LogLevel& out) {
    for (LogLevel l : {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug}) {
        if (text == levelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

void DebugLog::write(LogLevel level, std::string_view line) {
    LogState& s = state();
    if (level > s.level) return;
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
    std::fprintf(s.file, "[%s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
    std::fflush(s.file);
}

}  // namespace platform
