#include "tests/support/LogCapture.h"

#include <fstream>

#include "platform/log/DebugLog.h"

namespace test_support {

LogCapture::LogCapture(std::filesystem::path file) : file_(std::move(file)) {
    platform::DebugLog::setLevel(platform::LogLevel::Debug);
    active_ = platform::DebugLog::setDestination(file_.string());
}

LogCapture::~LogCapture() { platform::DebugLog::setDestination("stderr"); }

std::vector<std::string> LogCapture::lines() const {
    std::ifstream in(file_);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string LogCapture::text() const {
    std::string all;
    for (const std::string& line : lines()) all += line + "\n";
    return all;
}

bool LogCapture::contains(const std::string& fragment) const { return text().find(fragment) != std::string::npos; }

int LogCapture::count(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : lines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> LogCapture::debugLines() const {
    const std::string prefix = "[debug] -------DEBUG---------:";
    std::vector<std::string> result;
    for (const std::string& line : lines())
        if (line.rfind(prefix, 0) == 0) result.push_back(line.substr(prefix.size()));
    return result;
}

}  // namespace test_support
