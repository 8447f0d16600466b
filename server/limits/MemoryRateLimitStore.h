#pragma once
// Rate-limit events in the memory of this process, per key, behind one mutex. Keys whose
// events have all left their window are dropped now and then, so the table stays as small as
// the recent traffic.

#include "server/limits/RateLimitStore.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace server {

class MemoryRateLimitStore final : public RateLimitStore {
public:
    std::int64_t acquire(const std::string& key, int units, const RateLimit& limit, std::int64_t now) override;
    void giveBack(const std::string& key, int units) override;

private:
    struct Event {
        std::int64_t time;
        int units;
    };
    struct Events {
        std::deque<Event> events;
        std::int64_t units = 0;
        std::int64_t windowSeconds = 0;
    };

    void sweepLocked(std::int64_t now);

    static constexpr std::size_t kSweepEvery = 1024;

    std::mutex mutex_;
    std::unordered_map<std::string, Events> keys_;
    std::size_t sinceSweep_ = 0;
};

}  // namespace server
