#pragma once
// Thrown by a handler to refuse a request: the reply is a failure whose "message" is the
// text, for the player to read. Nothing the handler had not committed is kept.

#include <stdexcept>
#include <string>

namespace server {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace server
