#pragma once
// One SQLite connection to the accounts file: a busy timeout so that concurrent writers
// wait for each other instead of failing, foreign keys on. With full sync every commit
// reaches the disk before the reply; with normal sync a power loss may take back the last
// commits (never corrupting the file), and commits are many times faster. The WAL journal is a
// setting of the file, made by Schema::migrate once it knows the file is ours.

#include "server/database/Statement.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

struct sqlite3;

namespace server {

enum class DatabaseSync { Full, Normal };

class Database {
public:
    static constexpr int kBusyTimeoutMs = 5000;

    explicit Database(const std::filesystem::path& file, DatabaseSync sync = DatabaseSync::Full);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void execute(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(connection_, sql); }
    std::int64_t lastInsertId() const;
    int changes() const;

    // Connections of one process share a writer lock: writers queue on it instead of
    // polling SQLite's file lock, which gives long, unfair waits under load.
    void shareWriterLock(std::mutex* lock) { writerLock_ = lock; }
    std::mutex* writerLock() const { return writerLock_; }

private:
    sqlite3* connection_ = nullptr;
    std::mutex* writerLock_ = nullptr;
};

}  // namespace server
