#pragma once
// A write transaction: BEGIN IMMEDIATE takes the write lock at once (waiting up to the busy
// timeout), so read-then-write steps inside cannot be overtaken by another writer. Rolled
// back unless committed. Holds the connection's shared writer lock, if any, throughout.

#include "server/database/Database.h"

namespace server {

class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    std::unique_lock<std::mutex> writer_;
    Database& database_;
    bool open_ = true;
};

}  // namespace server
