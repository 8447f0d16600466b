#pragma once
// Connections to the accounts database, one per request in flight. A request leases one and
// gives it back when the lease ends; connections are opened on demand up to `maximum`, and
// one that broke (a PostgreSQL server restarted) is dropped instead of given out again.

#include "server/database/Database.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Database> database)
            : pool_(pool), database_(std::move(database)) {}
        ~Lease() { pool_.giveBack(std::move(database_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Database& operator*() { return *database_; }
        Database* operator->() { return database_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Database> database_;
    };

    // Thrown by acquire() on a thread that must not wait (see NoWaiting) when no connection
    // is idle. Not a std::exception: handlers pass it on untouched.
    struct WouldWait {};

    // While one lives, acquire() on this thread gives an idle connection or throws
    // WouldWait, instead of waiting for one or opening one. For work on an event thread,
    // which would rather hand the request to a worker than block.
    class NoWaiting {
    public:
        NoWaiting() : previous_(noWaiting_) { noWaiting_ = true; }
        ~NoWaiting() { noWaiting_ = previous_; }
        NoWaiting(const NoWaiting&) = delete;
        NoWaiting& operator=(const NoWaiting&) = delete;

    private:
        bool previous_;
    };

    ConnectionPool(DatabaseTarget target, int maximum);

    Lease acquire();
    DatabaseEngine engine() const { return target_.engine; }

    struct Counts {
        int open = 0;                 // connections opened and not dropped
        int idle = 0;                 // of them, waiting to be leased
        std::uint64_t waits = 0;      // leases that waited for a connection to come back
        double waitSeconds = 0;       // the time they waited, in all
    };
    Counts counts();

private:
    void giveBack(std::unique_ptr<Database> database);

    static thread_local bool noWaiting_;

    DatabaseTarget target_;
    int maximum_;
    int opened_ = 0;
    std::uint64_t waits_ = 0;
    double waitSeconds_ = 0;
    std::mutex mutex_;
    std::mutex writerLock_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace server
