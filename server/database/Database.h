#pragma once
// One connection to the accounts database: an SQLite file (the default, beside the server)
// or a PostgreSQL database shared by several servers. The stores above it write one SQL
// for both; what differs between the engines (opening, transactions, the schema's version)
// stays below this class.

#include "server/database/Connection.h"
#include "server/database/Statement.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

enum class DatabaseSync { Full, Normal };

enum class DatabaseEngine { Sqlite, Postgres };

// Where the accounts are kept.
struct DatabaseTarget {
    DatabaseEngine engine = DatabaseEngine::Sqlite;
    std::filesystem::path file;    // SQLite
    DatabaseSync sync = DatabaseSync::Full;
    std::string url;               // PostgreSQL: postgresql://user@host:port/dbname, no password
    std::string password;          // PostgreSQL: from the password file; empty: libpq's own sources

    static DatabaseTarget sqlite(std::filesystem::path file, DatabaseSync sync = DatabaseSync::Full) {
        DatabaseTarget target;
        target.file = std::move(file);
        target.sync = sync;
        return target;
    }
    // The place in messages and logs (never with a password).
    std::string shown() const { return engine == DatabaseEngine::Sqlite ? file.string() : url; }
};

class Database {
public:
    explicit Database(const DatabaseTarget& target);
    explicit Database(const std::filesystem::path& file, DatabaseSync sync = DatabaseSync::Full)
        : Database(DatabaseTarget::sqlite(file, sync)) {}

    DatabaseEngine engine() const { return engine_; }

    void execute(std::string_view sql) { connection_->execute(sql); }
    Statement prepare(std::string_view sql) { return Statement(connection_->prepare(sql)); }
    void begin() { connection_->begin(); }
    bool broken() const { return connection_->broken(); }

    // SQLite connections of one process share a writer lock: writers queue on it instead of
    // polling SQLite's file lock, which gives long, unfair waits under load.
    void shareWriterLock(std::mutex* lock) { writerLock_ = lock; }
    std::mutex* writerLock() const { return writerLock_; }

private:
    DatabaseEngine engine_;
    std::unique_ptr<Connection> connection_;
    std::mutex* writerLock_ = nullptr;
};

}  // namespace server
