#pragma once

#include <stdexcept>
#include <string>

namespace server {

// A failed database call; the message names the operation and the engine's own text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace server
