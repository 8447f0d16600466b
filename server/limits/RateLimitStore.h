#pragma once
// Where rate-limit events are counted. The check and the count are one atomic operation, so
// that requests arriving together cannot all pass the check before any of them is counted.
// MemoryRateLimitStore counts in this process; a store in a shared database lets several
// server instances enforce one limit.

#include "server/config/ServerSettings.h"

#include <cstdint>
#include <string>

namespace server {

class RateLimitStore {
public:
    virtual ~RateLimitStore() = default;

    // Adds `units` for `key` at `now` unless the units of `key` within the last
    // `limit.windowSeconds` and these would pass `limit.count`. Returns 0 when they were
    // added, else the seconds until they would fit (at least 1).
    virtual std::int64_t acquire(const std::string& key, int units, const RateLimit& limit, std::int64_t now) = 0;
    // Takes back the latest `units` added for `key` that turned out not to count (a right
    // password, a credit that was not made).
    virtual void giveBack(const std::string& key, int units) = 0;
};

}  // namespace server
