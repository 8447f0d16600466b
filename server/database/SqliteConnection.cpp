#include "server/database/SqliteConnection.h"

#include "server/database/DatabaseError.h"

#include <sqlite3.h>

#include <mutex>
#include <string>

namespace server {
namespace {

// SQLite's count of the memory it holds takes one process-wide mutex on every allocation,
// which many request threads then queue on; the server never reads that count.
void configureLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

[[noreturn]] void fail(sqlite3* connection, const std::string& what, const std::string& sql) {
    throw DatabaseError(what + " failed: " + sqlite3_errmsg(connection) + " (in: " + sql.substr(0, 60) + ")");
}

}  // namespace

// A statement taken from the connection's cache (or prepared), handed back to it, reset,
// at the end.
class SqliteStatement : public StatementBackend {
public:
    SqliteStatement(SqliteConnection& owner, sqlite3* connection, std::string_view sql, sqlite3_stmt* cached)
        : owner_(owner), connection_(connection), statement_(cached), sql_(sql) {
        if (!statement_ &&
            sqlite3_prepare_v3(connection_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
            fail(connection_, "prepare", sql_);
        }
    }
    ~SqliteStatement() override { owner_.giveBack(std::move(sql_), statement_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, std::int64_t value) override {
        if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(connection_, "bind", sql_);
    }
    void bind(int index, std::string_view text) override {
        if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail(connection_, "bind", sql_);
    }
    void bindBlob(int index, std::string_view bytes) override {
        if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail(connection_, "bind", sql_);
    }
    bool step() override {
        int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        fail(connection_, "step", sql_);
    }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const override {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        if (!text) return {};
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }
    std::string blob(int column) const override {
        const void* bytes = sqlite3_column_blob(statement_, column);
        if (!bytes) return {};
        return std::string(static_cast<const char*>(bytes),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }
    bool isNull(int column) const override { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    SqliteConnection& owner_;
    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
    std::string sql_;
};

SqliteConnection::SqliteConnection(const std::filesystem::path& file, DatabaseSync sync) {
    configureLibrary();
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

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : cache_) sqlite3_finalize(statement);
    sqlite3_close(connection_);
}

void SqliteConnection::execute(std::string_view sql) {
    char* error = nullptr;
    std::string text(sql);
    if (sqlite3_exec(connection_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(connection_);
        sqlite3_free(error);
        throw DatabaseError(message + " (in: " + text.substr(0, 60) + ")");
    }
}

std::unique_ptr<StatementBackend> SqliteConnection::prepare(std::string_view sql) {
    sqlite3_stmt* cached = nullptr;
    if (auto found = cache_.find(std::string(sql)); found != cache_.end()) {
        cached = found->second;
        cache_.erase(found);
    }
    return std::make_unique<SqliteStatement>(*this, connection_, sql, cached);
}

void SqliteConnection::giveBack(std::string sql, sqlite3_stmt* statement) {
    if (!statement) return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (cache_.size() >= kCachedStatements) {
        sqlite3_finalize(statement);
        return;
    }
    auto [slot, added] = cache_.emplace(std::move(sql), statement);
    if (!added) sqlite3_finalize(statement);  // the same statement twice at once: one is kept
}

}  // namespace server
