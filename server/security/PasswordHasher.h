#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str). One hash at the interactive
// limits takes about 80 ms and 64 MiB, so at most `concurrency` run at once: a burst of
// logins queues here instead of exhausting memory.

#include "server/config/ServerSettings.h"

#include <chrono>
#include <optional>
#include <semaphore>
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
    std::counting_semaphore<64> slots_;
    std::string decoyHash_;
};

}  // namespace server
