#pragma once
// Rate-limit events in the shared PostgreSQL database, so that several servers enforce one
// limit rather than one each. Check and count are one transaction that holds an advisory
// lock of the key: requests for the same key, on any server, take turns; other keys do not
// wait. Events that have left their window are swept away now and then.

#include "server/database/ConnectionPool.h"
#include "server/limits/RateLimitStore.h"

#include <atomic>

namespace server {

class DatabaseRateLimitStore final : public RateLimitStore {
public:
    explicit DatabaseRateLimitStore(ConnectionPool& pool) : pool_(pool) {}

    std::int64_t acquire(const std::string& key, int units, const RateLimit& limit, std::int64_t now) override;
    void giveBack(const std::string& key, int units) override;

private:
    static constexpr unsigned kSweepEvery = 1024;

    ConnectionPool& pool_;
    std::atomic<unsigned> sinceSweep_{0};
};

}  // namespace server
