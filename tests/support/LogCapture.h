#pragma once
// Sends the debug log, at every level, to a file while alive, and reads back what was written.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class LogCapture {
public:
    explicit LogCapture(std::filesystem::path file);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether the log could be sent to the file.
    bool active() const { return active_; }
    std::vector<std::string> lines() const;
    std::string text() const;
    bool contains(const std::string& fragment) const;
    // The number of lines that hold `fragment`.
    int count(const std::string& fragment) const;
    // The lines written through Utils::Log, without the level mark and the prefix.
    std::vector<std::string> debugLines() const;

private:
    std::filesystem::path file_;
    bool active_ = false;
};

}  // namespace test_support
