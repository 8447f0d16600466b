#include "server/limits/RateLimiter.h"

namespace server {

RateLimiter::RateLimiter(std::string name, RateLimit limit, const Clock& clock, RateLimitStore& store)
    : name_(std::move(name)), limit_(limit), clock_(clock), store_(store) {}

std::int64_t RateLimiter::tryAcquire(const std::string& key, int units) {
    if (!limit_.enabled()) return 0;
    std::int64_t wait = store_.acquire(name_ + ":" + key, units, limit_, clock_.now());
    if (wait != 0) ++hits_;
    return wait;
}

void RateLimiter::giveBack(const std::string& key, int units) {
    if (!limit_.enabled()) return;
    store_.giveBack(name_ + ":" + key, units);
}

}  // namespace server
