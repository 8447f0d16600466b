#pragma once
// Connections to the accounts database, one per request in flight. A request leases one and
// gives it back when the lease ends; connections are opened on demand up to `maximum`, and
// one that broke (a PostgreSQL server restarted) is dropped instead of given out again.

#include "server/database/Database.h"

#include <condition_variable>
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

    ConnectionPool(DatabaseTarget target, int maximum);

    Lease acquire();

private:
    void giveBack(std::unique_ptr<Database> database);

    DatabaseTarget target_;
    int maximum_;
    int opened_ = 0;
    std::mutex mutex_;
    std::mutex writerLock_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace server
