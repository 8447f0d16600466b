#include "platform/store/SaveDatabase.h"

#include <sqlite3.h>

#include <limits>

namespace platform {
namespace {

constexpr int kBusyTimeoutMs = 1000;

std::string describe(sqlite3* db, const char* what) {
    std::string text = what;
    if (db) {
        text += ": ";
        text += sqlite3_errmsg(db);
    }
    return text;
}

// Runs a statement that returns one text row and returns that text ("" when none).
bool queryText(sqlite3* db, const char* sql, std::string& result, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = describe(db, sql);
        return false;
    }
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_DONE;
    } else {
        result.clear();
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) error = describe(db, sql);
    sqlite3_finalize(stmt);
    return ok;
}

}  // namespace

std::unique_ptr<SaveDatabase> SaveDatabase::open(const std::filesystem::path& file, Values& values,
                                                 int& skipped, std::string& error) {
    std::unique_ptr<SaveDatabase> database(new SaveDatabase());
    int rc = sqlite3_open_v2(file.c_str(), &database->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        error = describe(database->db_, "cannot open");
        return nullptr;
    }
    sqlite3* db = database->db_;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = "the file cannot be written";
        return nullptr;
    }

    // Read-only checks first, so that a file we refuse is set aside exactly as it was.
    std::string check;
    if (!queryText(db, "PRAGMA quick_check", check, error)) return nullptr;
    if (check != "ok") {
        error = "integrity check failed: " + check;
        return nullptr;
    }
    std::string table;
    if (!queryText(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'entries'", table, error))
        return nullptr;
    values.clear();
    skipped = 0;
    if (!table.empty() && !database->loadAll(values, skipped, error)) return nullptr;

    std::string mode;
    if (!queryText(db, "PRAGMA journal_mode=WAL", mode, error)) return nullptr;
    if (!database->execute("PRAGMA synchronous=FULL", error)) return nullptr;
    if (!database->execute("CREATE TABLE IF NOT EXISTS entries ("
                           "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                           error))
        return nullptr;
    if (!database->prepareStatements(error)) return nullptr;
    return database;
}

SaveDatabase::~SaveDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_close_v2(db_);
}

bool SaveDatabase::execute(const char* sql, std::string& error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = describe(db_, sql);
        return false;
    }
    return true;
}

bool SaveDatabase::loadAll(Values& values, int& skipped, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &stmt, nullptr) != SQLITE_OK) {
        error = describe(db_, "cannot read the entries");
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(stmt, 1);
                if (number < std::numeric_limits<std::int32_t>::min() ||
                    number > std::numeric_limits<std::int32_t>::max()) {
                    ++skipped;
                    break;
                }
                values[std::move(key)] = static_cast<std::int32_t>(number);
                break;
            }
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(stmt, 1);
                values[std::move(key)] =
                    std::string(reinterpret_cast<const char*>(text),
                                static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
                break;
            }
            default:
                ++skipped;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = describe(db_, "cannot read the entries");
        return false;
    }
    return true;
}

bool SaveDatabase::prepareStatements(std::string& error) {
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO entries(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM entries WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &remove_, nullptr) != SQLITE_OK) {
        error = describe(db_, "cannot prepare the statements");
        return false;
    }
    return true;
}

bool SaveDatabase::applyChange(const Change& change, std::string& error) {
    sqlite3_stmt* stmt = change.value ? upsert_ : remove_;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_bind_text(stmt, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
    if (change.value) {
        if (const auto* number = std::get_if<std::int32_t>(change.value)) {
            sqlite3_bind_int(stmt, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(*change.value);
            sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        error = describe(db_, "cannot write an entry");
        return false;
    }
    return true;
}

bool SaveDatabase::commit(const std::vector<Change>& changes, std::string& error) {
    if (!execute("BEGIN IMMEDIATE", error)) return false;
    for (const Change& change : changes) {
        if (!applyChange(change, error)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (!execute("COMMIT", error)) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

}  // namespace platform
