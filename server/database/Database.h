#pragma once
// One SQLite connection to the accounts file: full sync, a busy timeout so that concurrent
// writers wait for each other instead of failing, foreign keys on. The WAL journal is a
// setting of the file, made by Schema::migrate once it knows the file is ours.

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
