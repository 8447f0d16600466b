#pragma once

#include <stdexcept>
#include <string>

namespace server {

// The server cannot start: the message says why, for the operator.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace server
