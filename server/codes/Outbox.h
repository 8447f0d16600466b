#pragma once
// Messages to players (their codes) until a mail relay is configured: one file per message
// in the outbox folder, and one log line, so that a player on this machine sees the code.
//
// A message file reads:
//   To: player@example.com
//   Subject: Your Crateline registration code
//   Purpose: register            (or: reset)
//   Code: 123456
//   Valid-Minutes: 10
//   <blank line, then the text of the message>
// File names sort in the order the messages were written.

#include "server/codes/CodeStore.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct OutboxMessage {
    std::string to;
    CodePurpose purpose = CodePurpose::Register;
    std::string code;
    std::int64_t validMinutes = 0;
};

// The subject and text of a message, the same in a file and in mail.
std::string messageSubject(const OutboxMessage& message);
std::string messageBody(const OutboxMessage& message);

class Outbox {
public:
    explicit Outbox(std::filesystem::path folder);

    // Writes the message file (owner-only, complete or not at all) and logs the line.
    // False when the file could not be written; `error` says why.
    bool deliver(const OutboxMessage& message, std::string& error);

    const std::filesystem::path& folder() const { return folder_; }

    // The code of the newest message to `to` (ASCII case ignored) for `purpose`.
    static std::optional<std::string> latestCode(const std::filesystem::path& folder, std::string_view to,
                                                 CodePurpose purpose);

private:
    std::filesystem::path folder_;
    std::atomic<unsigned> sequence_{0};
};

}  // namespace server
