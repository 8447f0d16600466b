#include "server/codes/Outbox.h"

#include "platform/log/DebugLog.h"
#include "server/util/TextChecks.h"
#include "server/util/WallTime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

namespace server {
namespace {

const char* purposeName(CodePurpose purpose) { return purpose == CodePurpose::Register ? "register" : "reset"; }

std::string messageText(const OutboxMessage& message) {
    std::string text;
    text += "To: " + message.to + "\n";
    text += "Subject: " + messageSubject(message) + "\n";
    text += std::string("Purpose: ") + purposeName(message.purpose) + "\n";
    text += "Code: " + message.code + "\n";
    text += "Valid-Minutes: " + std::to_string(message.validMinutes) + "\n";
    text += "\n";
    text += messageBody(message);
    return text;
}

std::string fileStem(unsigned sequence, CodePurpose purpose) {
    WallTime now = WallTime::now();
    const std::tm& utc = now.utc;
    char stem[96];
    std::snprintf(stem, sizeof stem, "%04d%02d%02d-%02d%02d%02d-%03d-%06d-%04u-%s", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.millisecond,
                  static_cast<int>(getpid()), sequence % 10000, purposeName(purpose));
    return stem;
}

bool writeOwnerOnly(const std::filesystem::path& file, const std::string& text, std::string& error) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(file.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(file.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string messageSubject(const OutboxMessage& message) {
    return message.purpose == CodePurpose::Register ? "Your Crateline registration code"
                                                    : "Your Crateline password reset code";
}

std::string messageBody(const OutboxMessage& message) {
    bool registering = message.purpose == CodePurpose::Register;
    std::string what = registering ? "registration code" : "password reset code";
    std::string text = "Your Crateline " + what + " is " + message.code + ".\n";
    text += "It is valid for " + std::to_string(message.validMinutes) + " minutes and works once.\n";
    text += registering ? "Enter it on the registration screen of the game.\n"
                        : "Enter it with your new password on the password screen of the game.\n";
    text += "If you did not ask for it, ignore this message.\n";
    return text;
}

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool Outbox::deliver(const OutboxMessage& message, std::string& error) {
    std::error_code fsError;
    std::filesystem::create_directories(folder_, fsError);
    if (fsError) {
        error = "cannot create " + folder_.string() + ": " + fsError.message();
        return false;
    }
    // The codes are secrets: owner only, also when the folder existed with wider permissions.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, fsError);
    if (fsError) {
        error = "cannot make " + folder_.string() + " private: " + fsError.message();
        return false;
    }
    std::string stem = fileStem(++sequence_, message.purpose);
    std::filesystem::path partial = folder_ / ("." + stem + ".partial");
    std::filesystem::path file = folder_ / (stem + ".txt");
    if (!writeOwnerOnly(partial, messageText(message), error)) {
        error = "cannot write " + partial.string() + ": " + error;
        return false;
    }
    std::filesystem::rename(partial, file, fsError);
    if (fsError) {
        std::filesystem::remove(partial, fsError);
        error = "cannot write " + file.string() + ": " + fsError.message();
        return false;
    }
    std::string what = message.purpose == CodePurpose::Register ? "registration code " : "password reset code ";
    platform::DebugLog::info("outbox: " + what + message.code + " for " + message.to + ", valid for " +
                             std::to_string(message.validMinutes) + " minutes (" + file.string() + ")");
    return true;
}

std::optional<std::string> Outbox::latestCode(const std::filesystem::path& folder, std::string_view to,
                                              CodePurpose purpose) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return std::nullopt;
    std::string wantedTo = lowerAscii(to);
    std::string newestName;
    std::optional<std::string> newestCode;
    for (const std::filesystem::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".txt" || name <= newestName) continue;
        std::ifstream in(entry.path());
        std::string line, fileTo, filePurpose, code;
        while (std::getline(in, line) && !line.empty()) {
            if (line.rfind("To: ", 0) == 0) fileTo = line.substr(4);
            else if (line.rfind("Purpose: ", 0) == 0) filePurpose = line.substr(9);
            else if (line.rfind("Code: ", 0) == 0) code = line.substr(6);
        }
        if (lowerAscii(fileTo) == wantedTo && filePurpose == purposeName(purpose) && !code.empty()) {
            newestName = name;
            newestCode = code;
        }
    }
    return newestCode;
}

}  // namespace server
