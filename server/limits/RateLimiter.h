#pragma once
// At most `count` units per key within any `window` seconds (a sliding window); mostly a unit
// is one request, for gold credits it is one gold. Keys are account addresses, user ids or
// client address groups (see AddressGroup.h). Thread-safe; the counting itself is done by a
// RateLimitStore, which several limiters share under their names.

#include "server/config/ServerSettings.h"
#include "server/limits/RateLimitStore.h"
#include "server/util/Clock.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace server {

class RateLimiter {
public:
    // Counts in `store` (which outlives this), under keys that start with `name`.
    RateLimiter(std::string name, RateLimit limit, const Clock& clock, RateLimitStore& store);

    // Checks and counts in one step: counts `units` unless the key is at its limit; returns
    // 0 when they were counted, else the seconds to wait.
    std::int64_t tryAcquire(const std::string& key, int units = 1);
    // Takes back units that turned out not to count.
    void giveBack(const std::string& key, int units = 1);

    const std::string& name() const { return name_; }
    // How often tryAcquire refused, since the start.
    std::uint64_t hits() const { return hits_; }

private:
    std::string name_;
    RateLimit limit_;
    const Clock& clock_;
    RateLimitStore& store_;
    std::atomic<std::uint64_t> hits_{0};
};

}  // namespace server
