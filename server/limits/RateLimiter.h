#pragma once
// At most `count` events per key within any `window` seconds (a sliding window). Keys are
// account addresses or client addresses. Thread-safe. Keys whose events have all left the
// window are dropped now and then, so the table stays as small as the recent traffic.

#include "server/config/ServerSettings.h"
#include "server/util/Clock.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    RateLimiter(RateLimit limit, const Clock& clock) : limit_(limit), clock_(clock) {}

    // Counts one event unless the key is at its limit; returns the seconds to wait when it
    // is (0 when the event was counted).
    std::int64_t tryAcquire(const std::string& key);
    // The seconds to wait before the key may have another event; 0 if it may now.
    std::int64_t waitFor(const std::string& key);
    // Counts one event without checking.
    void record(const std::string& key);

private:
    std::int64_t waitLocked(std::deque<std::int64_t>& events, std::int64_t now) const;
    void sweepLocked(std::int64_t now);

    static constexpr std::size_t kSweepEvery = 1024;

    RateLimit limit_;
    const Clock& clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::int64_t>> events_;
    std::size_t sinceSweep_ = 0;
};

}  // namespace server
