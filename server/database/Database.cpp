#include "server/database/Database.h"

#include "server/database/DatabaseError.h"

#include <sqlite3.h>

#include <string>

namespace server {

Database::Database(const std::filesystem::path& file, DatabaseSync sync) {
    int code = sqlite3_open_v2(file.c_str(), &connection_,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        std::string message = connection_ ? sqlite3_errmsg(connection_) : sqlite3_errstr(code);
        sqlite3_close(connection_);
        connection_ = nullptr;
        throw DatabaseError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(connection_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(connection_, 1);
    try {
        execute(sync == DatabaseSync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
        execute("PRAGMA foreign_keys = ON");
    } catch (const DatabaseError& error) {
        sqlite3_close(connection_);
        connection_ = nullptr;
        throw DatabaseError(file.string() + " is not a usable database: " + error.what());
    }
}

Database::~Database() { sqlite3_close(connection_); }

void Database::execute(std::string_view sql) {
    char* error = nullptr;
    std::string text(sql);
    if (sqlite3_exec(connection_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(connection_);
        sqlite3_free(error);
        throw DatabaseError(message + " (in: " + text.substr(0, 60) + ")");
    }
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(connection_); }

int Database::changes() const { return sqlite3_changes(connection_); }

}  // namespace server
