#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str). One hash at the interactive
// limits takes about 90 ms and 64 MiB, so at most `concurrency` run at once: a burst of
// logins queues here, in order of arrival, instead of exhausting memory. The hashes are
// bound by memory bandwidth, so more at once rarely means more per second.

#include "server/config/ServerSettings.h"
#include "server/util/FairSlots.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class PasswordHasher {
public:
    enum class Verdict { Match, Mismatch, Busy };

    static constexpr std::chrono::seconds kMaxWait{10};

    PasswordHasher(PasswordCost cost, int concurrency);

    // The hash text, or nothing when the server is too busy or out of memory.
    std::optional<std::string> hash(std::string_view password);
    Verdict verify(const std::string& hash, std::string_view password);
    // True for a hash made with other limits than the current ones.
    bool needsRehash(const std::string& hash) const;
    // Spends the time of a verification, for logins of unknown accounts.
    void verifyNothing(std::string_view password);

private:
    class Slot;

    unsigned long long opsLimit_;
    std::size_t memLimit_;
    FairSlots slots_;
    std::string decoyHash_;
};

}  // namespace server
