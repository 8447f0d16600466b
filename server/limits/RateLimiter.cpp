#include "server/limits/RateLimiter.h"

namespace server {

std::int64_t RateLimiter::waitLocked(std::deque<std::int64_t>& events, std::int64_t now) const {
    while (!events.empty() && events.front() <= now - limit_.windowSeconds) events.pop_front();
    if (static_cast<int>(events.size()) < limit_.count) return 0;
    return events.front() + limit_.windowSeconds - now;
}

void RateLimiter::sweepLocked(std::int64_t now) {
    if (++sinceSweep_ < kSweepEvery) return;
    sinceSweep_ = 0;
    for (auto entry = events_.begin(); entry != events_.end();) {
        if (entry->second.empty() || entry->second.back() <= now - limit_.windowSeconds) entry = events_.erase(entry);
        else ++entry;
    }
}

std::int64_t RateLimiter::tryAcquire(const std::string& key) {
    if (!limit_.enabled()) return 0;
    std::int64_t now = clock_.now();
    std::lock_guard lock(mutex_);
    sweepLocked(now);
    std::deque<std::int64_t>& events = events_[key];
    std::int64_t wait = waitLocked(events, now);
    if (wait == 0) events.push_back(now);
    return wait;
}

std::int64_t RateLimiter::waitFor(const std::string& key) {
    if (!limit_.enabled()) return 0;
    std::int64_t now = clock_.now();
    std::lock_guard lock(mutex_);
    auto found = events_.find(key);
    return found == events_.end() ? 0 : waitLocked(found->second, now);
}

void RateLimiter::record(const std::string& key) {
    if (!limit_.enabled()) return;
    std::int64_t now = clock_.now();
    std::lock_guard lock(mutex_);
    sweepLocked(now);
    std::deque<std::int64_t>& events = events_[key];
    events.push_back(now);
    while (static_cast<int>(events.size()) > limit_.count) events.pop_front();
}

}  // namespace server
