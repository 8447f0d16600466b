// Where there is no desktop session keyring (the web build): the Secret Service never answers.

#include "platform/store/SecretService.h"

namespace platform {

namespace {
const char* const kAbsent = "this platform has no Secret Service";
}

bool SecretService::available(std::string& reason) {
    reason = kAbsent;
    return false;
}

std::optional<std::string> SecretService::lookup(std::string_view, std::string& error) {
    error = kAbsent;
    return std::nullopt;
}

bool SecretService::store(std::string_view, std::string_view, std::string& error) {
    error = kAbsent;
    return false;
}

bool SecretService::clear(std::string_view, std::string& error) {
    error = kAbsent;
    return false;
}

}  // namespace platform
