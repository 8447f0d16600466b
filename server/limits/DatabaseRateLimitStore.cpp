#include "server/limits/DatabaseRateLimitStore.h"

#include "server/database/Transaction.h"

#include <algorithm>
#include <vector>

namespace server {
namespace {

void lockKey(Database& database, const std::string& key) {
    database.prepare("SELECT pg_advisory_xact_lock(hashtextextended(?1, 0))").bind(1, key).run();
}

}  // namespace

std::int64_t DatabaseRateLimitStore::acquire(const std::string& key, int units, const RateLimit& limit,
                                             std::int64_t now) {
    auto database = pool_.acquire();
    if (++sinceSweep_ % kSweepEvery == 0)
        database->prepare("DELETE FROM rate_events WHERE expires_at <= ?1").bind(1, now).run();

    Transaction transaction(*database);
    lockKey(*database, key);
    database->prepare("DELETE FROM rate_events WHERE limit_key = ?1 AND at <= ?2")
        .bind(1, key)
        .bind(2, now - limit.windowSeconds)
        .run();
    struct Event {
        std::int64_t time;
        std::int64_t units;
    };
    std::vector<Event> events;
    std::int64_t counted = 0;
    {
        Statement query = database->prepare("SELECT at, units FROM rate_events WHERE limit_key = ?1 ORDER BY at, id");
        query.bind(1, key);
        while (query.step()) {
            events.push_back({query.integer(0), query.integer(1)});
            counted += events.back().units;
        }
    }
    if (counted + units <= limit.count) {
        database->prepare("INSERT INTO rate_events (limit_key, at, units, expires_at) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, key)
            .bind(2, now)
            .bind(3, std::int64_t{units})
            .bind(4, now + limit.windowSeconds)
            .run();
        transaction.commit();
        return 0;
    }
    transaction.commit();
    if (units > limit.count) return limit.windowSeconds;
    // The wait until enough of the oldest events have left the window.
    std::int64_t excess = counted + units - limit.count;
    for (const Event& event : events) {
        excess -= event.units;
        if (excess <= 0) return std::max<std::int64_t>(1, event.time + limit.windowSeconds - now);
    }
    return limit.windowSeconds;
}

void DatabaseRateLimitStore::giveBack(const std::string& key, int units) {
    auto database = pool_.acquire();
    Transaction transaction(*database);
    lockKey(*database, key);
    database
        ->prepare(
            "DELETE FROM rate_events WHERE id = (SELECT id FROM rate_events WHERE limit_key = ?1 AND units = ?2 "
            "ORDER BY at DESC, id DESC LIMIT 1)")
        .bind(1, key)
        .bind(2, std::int64_t{units})
        .run();
    transaction.commit();
}

}  // namespace server
