#pragma once
// A write transaction, rolled back unless committed. On SQLite it takes the file's write lock
// at once, so read-then-write steps inside cannot be overtaken by another writer, and holds
// the connection's shared writer lock, if any, throughout. On PostgreSQL other writers wait
// only for the rows it changed.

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
