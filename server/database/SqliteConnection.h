#pragma once
// A connection to an SQLite accounts file: a busy timeout so that concurrent writers wait
// for each other instead of failing, foreign keys on. With full sync every commit reaches
// the disk before the reply; with normal sync a power loss may take back the last commits
// (never corrupting the file), and commits are many times faster. The WAL journal is a
// setting of the file, made by Schema::migrate once it knows the file is ours.

#include "server/database/Connection.h"
#include "server/database/Database.h"

#include <filesystem>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// Prepared statements are kept per connection, keyed by their SQL, and reused.
class SqliteConnection : public Connection {
public:
    static constexpr int kBusyTimeoutMs = 5000;
    static constexpr std::size_t kCachedStatements = 64;

    SqliteConnection(const std::filesystem::path& file, DatabaseSync sync);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void execute(std::string_view sql) override;
    std::unique_ptr<StatementBackend> prepare(std::string_view sql) override;
    // BEGIN IMMEDIATE takes the file's write lock at once (waiting up to the busy timeout).
    void begin() override { execute("BEGIN IMMEDIATE"); }

    // A statement done with, reset; kept for the next prepare() of the same SQL.
    void giveBack(std::string sql, sqlite3_stmt* statement);

private:
    sqlite3* connection_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace server
