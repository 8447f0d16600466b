#include "server/limits/MemoryRateLimitStore.h"

#include <algorithm>

namespace server {

void MemoryRateLimitStore::sweepLocked(std::int64_t now) {
    if (++sinceSweep_ < kSweepEvery) return;
    sinceSweep_ = 0;
    for (auto entry = keys_.begin(); entry != keys_.end();) {
        const Events& e = entry->second;
        if (e.events.empty() || e.events.back().time <= now - e.windowSeconds) entry = keys_.erase(entry);
        else ++entry;
    }
}

std::int64_t MemoryRateLimitStore::acquire(const std::string& key, int units, const RateLimit& limit,
                                           std::int64_t now) {
    std::lock_guard lock(mutex_);
    sweepLocked(now);
    Events& e = keys_[key];
    e.windowSeconds = limit.windowSeconds;
    while (!e.events.empty() && e.events.front().time <= now - limit.windowSeconds) {
        e.units -= e.events.front().units;
        e.events.pop_front();
    }
    if (e.units + units <= limit.count) {
        e.events.push_back({now, units});
        e.units += units;
        return 0;
    }
    if (units > limit.count) return limit.windowSeconds;
    // The wait until enough of the oldest events have left the window.
    std::int64_t excess = e.units + units - limit.count;
    for (const Event& event : e.events) {
        excess -= event.units;
        if (excess <= 0) return std::max<std::int64_t>(1, event.time + limit.windowSeconds - now);
    }
    return limit.windowSeconds;
}

void MemoryRateLimitStore::giveBack(const std::string& key, int units) {
    std::lock_guard lock(mutex_);
    auto found = keys_.find(key);
    if (found == keys_.end()) return;
    std::deque<Event>& events = found->second.events;
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        if (event->units != units) continue;
        found->second.units -= units;
        events.erase(std::next(event).base());
        return;
    }
}

}  // namespace server
