#pragma once
// One SQLite connection to the accounts file: WAL journal, full sync, a busy timeout so
// that concurrent writers wait for each other instead of failing, foreign keys on.

#include "server/database/Statement.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

struct sqlite3;

namespace server {

class Database {
public:
    static constexpr int kBusyTimeoutMs = 5000;

    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void execute(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(connection_, sql); }
    std::int64_t lastInsertId() const;
    int changes() const;

private:
    sqlite3* connection_ = nullptr;
};

}  // namespace server
