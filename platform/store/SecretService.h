#pragma once
// Passwords in the desktop's Secret Service (the session keyring) through libsecret.
// It needs a D-Bus session bus and a keyring daemon; available() probes both once.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SecretService {
public:
    // Probes the session: true when a keyring answered. `reason` says why not otherwise.
    static bool available(std::string& reason);

    // Nothing when the keyring holds no value for `name`; `error` is set when it failed.
    static std::optional<std::string> lookup(std::string_view name, std::string& error);
    static bool store(std::string_view name, std::string_view value, std::string& error);
    static bool clear(std::string_view name, std::string& error);
};

}  // namespace platform
