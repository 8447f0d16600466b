#pragma once
// Sends one message through an SMTP relay with libcurl. smtps:// speaks TLS from the start;
// smtp:// upgrades with STARTTLS, and goes on in plain text only when the relay is on this
// machine (127.0.0.1, ::1, localhost). The relay's user and password come from a file:
// user on the first line, password on the second.

#include <filesystem>
#include <string>

namespace server {

struct MailSettings {
    std::string url;  // smtp://HOST:PORT or smtps://HOST:PORT
    std::string from;
    std::string user;
    std::string password;
    std::filesystem::path caFile;  // empty: the system's certificates
};

struct MailMessage {
    std::string to;
    std::string subject;
    std::string body;
};

class MailRelay {
public:
    static constexpr long kConnectTimeoutSeconds = 5;
    static constexpr long kTimeoutSeconds = 20;

    explicit MailRelay(MailSettings settings);

    // True when the relay took the message; otherwise `error` says what went wrong.
    bool send(const MailMessage& message, std::string& error) const;

    const std::string& url() const { return settings_.url; }

    // Reads user and password from a credentials file. Throws std::runtime_error.
    static void readCredentials(const std::filesystem::path& file, MailSettings& settings);

private:
    MailSettings settings_;
};

}  // namespace server
