/*
 * Gives store tests a private folder that vanishes with its object, a way to read back log output,
 * and whole-file reads and writes that keep bytes exact.
 */
#pragma once
// Helpers for the store tests: a unique temporary folder and a capture of the debug log.

#include "platform/log/DebugLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace store_test {

class TempFolder {
public:
    // mkdtemp replaces the X's in the string itself, so it needs a writable buffer.
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crateline-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // Access is restored first, as a test may have taken it away and removal would fail. Errors go
    // to ec because a destructor must not throw.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sends the debug log to a file while alive; lines() returns what was written.
class LogCapture {
public:
    explicit LogCapture(const std::filesystem::path& file) : file_(file) {
        platform::DebugLog::setLevel(platform::LogLevel::Debug);
        platform::DebugLog::setDestination(file_.string());
    }
    // Only the destination goes back; the level stays at Debug.
    ~LogCapture() { platform::DebugLog::setDestination("stderr"); }
    std::vector<std::string> lines() const {
        std::ifstream in(file_);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // Counts lines, not occurrences, and reads the file anew on each call.
    int count(const std::string& fragment) const {
        int n = 0;
        for (const std::string& line : lines())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

private:
    std::filesystem::path file_;
};

// A file that cannot be opened reads as "".
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace store_test
