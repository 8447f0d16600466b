#pragma once
// Sends one message through an SMTP relay with libcurl. smtps:// speaks TLS from the start;
// smtp:// upgrades with STARTTLS, and goes on in plain text only when the relay is on this
// machine (127.0.0.1, ::1, localhost). The relay's user and password come from a file:
// user on the first line, password on the second. An address is checked before the relay
// sees it (refusalFor); its domain goes out in IDNA's ASCII form, so only letters beyond
// ASCII before the @ need a relay that offers SMTPUTF8.

#include <filesystem>
#include <optional>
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

    // Why `address` cannot be sent to, in words for the player; empty when it can. For
    // letters beyond ASCII before the @ the relay is asked whether it offers SMTPUTF8.
    std::string refusalFor(const std::string& address) const;

    // `address` as the relay is given it: a domain beyond ASCII in IDNA's ASCII form.
    static std::string envelopeAddress(const std::string& address);

    const std::string& url() const { return settings_.url; }

    // Reads user and password from a credentials file. Throws std::runtime_error.
    static void readCredentials(const std::filesystem::path& file, MailSettings& settings);

private:
    // Connection, TLS and login options shared by every session with the relay.
    void configure(void* curl, char* errorBuffer) const;
    // Whether the relay's greeting offers SMTPUTF8; nothing when it could not be asked.
    std::optional<bool> offersSmtpUtf8(std::string& error) const;

    MailSettings settings_;
};

}  // namespace server
