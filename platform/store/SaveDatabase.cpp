/*
 * Keeps key-value entries in one SQLite table, loading them all into a map when the file is opened
 * and writing later changes back in transactions. open() and read() both go through
 * checkAndLoad(), which verifies the file before loadAll() fills the map. Only open() goes on to
 * switch the journal mode, create the table and prepare the two statements that commit() reuses
 * through applyChange(). The methods share the connection db_, and describeFailure() reads the
 * last error from it, so it has to run before another SQLite call replaces that error.
 */
#include "platform/store/SaveDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <limits>

namespace platform {
namespace {

// How long a call waits for another connection's lock before it gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 1000;

// What SQLite reports for a file whose content is broken or that is no database at all.
bool isDamage(int code) {
    // An extended code keeps its primary code in the low 8 bits: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff gives 11, which is SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file name as the path of an SQLite URI: '%', '?' and '#' escaped.
std::string uriPath(const std::filesystem::path& file) {
    std::string path;
    for (char c : file.string()) {
        // Left as they are, '?' would start the URI's parameters, '#' its fragment and '%' an
        // escape; "a?b" becomes "a%3Fb".
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            path += escaped;
        } else {
            path += c;
        }
    }
    return path;
}

// Runs a statement that returns one text row and returns that text ("" when none).
bool queryText(sqlite3* db, const char* sql, std::string& result) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // Copied now, because the column's text dies with the statement. An SQL NULL reads as "".
        result = text ? reinterpret_cast<const char*>(text) : "";
        // One row is enough: later rows stay unread, and a row counts as success just as an empty
        // result does.
        rc = SQLITE_DONE;
    } else {
        result.clear();
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

void SaveDatabase::describeFailure(const char* what, Failure& failure) const {
    failure.detail = what;
    // Without a connection there is no error to ask for, so `damaged` and `systemError` keep the
    // values they came with.
    if (!db_) return;
    failure.detail += ": ";
    failure.detail += sqlite3_errmsg(db_);
    failure.damaged = isDamage(sqlite3_extended_errcode(db_));
    failure.systemError = sqlite3_system_errno(db_);
}

bool SaveDatabase::checkAndLoad(Values& values, int& skipped, Failure& failure) {
    std::string check;
    if (!queryText(db_, "PRAGMA quick_check", check)) {
        describeFailure("PRAGMA quick_check", failure);
        return false;
    }
    // quick_check answers with the single row "ok" or with one row per problem, the first of which
    // goes into the message. The query itself succeeded, so SQLite holds no error code and the
    // damage flag is set by hand.
    if (check != "ok") {
        failure = {"integrity check failed: " + check, true, 0};
        return false;
    }
    std::string table;
    if (!queryText(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'entries'", table)) {
        describeFailure("cannot read the schema", failure);
        return false;
    }
    // Cleared only after the checks, so a failure above leaves the caller's map and count
    // untouched.
    values.clear();
    skipped = 0;
    // A new file has no such table and is a valid save without entries. It must not reach
    // loadAll(), whose SELECT would fail and mark it as damaged.
    return table.empty() || loadAll(values, skipped, failure);
}

std::unique_ptr<SaveDatabase> SaveDatabase::open(const std::filesystem::path& file, Values& values,
                                                 int& skipped, Failure& failure) {
    failure = {};
    // Owned from here on, so each early return closes the connection through the destructor. That
    // includes a failed open, after which SQLite usually still hands back a handle.
    std::unique_ptr<SaveDatabase> database(new SaveDatabase());
    int rc = sqlite3_open_v2(file.c_str(), &database->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        database->describeFailure("cannot open", failure);
        return nullptr;
    }
    sqlite3* db = database->db_;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
        // SQLite fell back to reading: the system says why (a read-only disk, no permission).
        const int why = ::access(file.c_str(), W_OK) == 0 ? 0 : errno;
        failure = {"the file cannot be written", false, why};
        return nullptr;
    }

    // Read-only checks first, so that a file we refuse is set aside exactly as it was.
    if (!database->checkAndLoad(values, skipped, failure)) return nullptr;

    std::string mode;
    if (!queryText(db, "PRAGMA journal_mode=WAL", mode)) {
        database->describeFailure("PRAGMA journal_mode=WAL", failure);
        return nullptr;
    }
    if (!database->execute("PRAGMA synchronous=FULL", failure)) return nullptr;
    // `value` has no declared type, so SQLite keeps integers as integers and text as text, and
    // loadAll() can tell them apart by column type.
    if (!database->execute("CREATE TABLE IF NOT EXISTS entries ("
                           "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                           failure))
        return nullptr;
    // Both statements name the table, so they can be prepared only once it exists.
    if (!database->prepareStatements(failure)) return nullptr;
    return database;
}

bool SaveDatabase::read(const std::filesystem::path& file, Values& values, int& skipped, Failure& failure) {
    // Read-only first (it sees a write-ahead log left behind); on a full disk or in a
    // read-only folder SQLite cannot make the shared-memory file that needs, and the file
    // is then read as immutable.
    for (const char* parameter : {"?mode=ro", "?immutable=1"}) {
        // Reset for each attempt, so the caller gets the reason of the last one tried.
        failure = {};
        SaveDatabase database;
        const std::string uri = "file:" + uriPath(file) + parameter;
        if (sqlite3_open_v2(uri.c_str(), &database.db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            database.describeFailure("cannot open to read", failure);
            continue;
        }
        sqlite3_extended_result_codes(database.db_, 1);
        sqlite3_busy_timeout(database.db_, kBusyTimeoutMs);
        if (database.checkAndLoad(values, skipped, failure)) return true;
        // loadAll() may have stopped halfway, and a partial map must not reach the caller.
        values.clear();
        // Damage lies in the content, so opening the same file in another way is not tried.
        if (failure.damaged) return false;
    }
    return false;
}

SaveDatabase::~SaveDatabase() {
    // The statements go before their connection. These calls accept null, which covers an object
    // whose opening or preparing failed.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_close_v2(db_);
}

bool SaveDatabase::execute(const char* sql, Failure& failure) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        describeFailure(sql, failure);
        return false;
    }
    return true;
}

bool SaveDatabase::loadAll(Values& values, int& skipped, Failure& failure) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &stmt, nullptr) != SQLITE_OK) {
        describeFailure("cannot read the entries", failure);
        // A table of that name without these columns: a database of another program.
        if ((sqlite3_extended_errcode(db_) & 0xff) == SQLITE_ERROR) failure.damaged = true;
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        // Built with the byte count, so a NUL inside the key does not cut it short.
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(stmt, 1);
                // SQLite integers have 64 bits, the map's only 32: 2147483647 is kept, 2147483648
                // is counted as skipped.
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
            // Reals, blobs and NULL have no counterpart in Value.
            default:
                ++skipped;
        }
    }
    // Described before the statement is finalized, while the step's error is current. Entries read
    // so far stay in `values`.
    if (rc != SQLITE_DONE) describeFailure("cannot read the entries", failure);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool SaveDatabase::prepareStatements(Failure& failure) {
    // The upsert overwrites the value of an existing key in place. If the second statement fails
    // to prepare, the first is left for the destructor to finalize.
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO entries(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM entries WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &remove_, nullptr) != SQLITE_OK) {
        describeFailure("cannot prepare the statements", failure);
        return false;
    }
    return true;
}

bool SaveDatabase::applyChange(const Change& change, Failure& failure) {
    // Both statements take the key as ?1, so its binding is shared; only the upsert has a ?2.
    sqlite3_stmt* stmt = change.value ? upsert_ : remove_;
    sqlite3_reset(stmt);
    // A reset keeps the bindings, so the pointers of the previous change are dropped here.
    sqlite3_clear_bindings(stmt);
    // SQLITE_STATIC makes no copy: the key, and the text bound below, must stay alive and
    // unchanged until the step has run.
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
    if (rc != SQLITE_DONE) describeFailure("cannot write an entry", failure);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

bool SaveDatabase::commit(const std::vector<Change>& changes, Failure& failure) {
    failure = {};
    // IMMEDIATE takes the write lock now, so a competing writer shows up here, before any entry is
    // touched.
    if (!execute("BEGIN IMMEDIATE", failure)) return false;
    // Applied in order: when a key occurs twice, the later change wins.
    for (const Change& change : changes) {
        if (!applyChange(change, failure)) {
            // applyChange() has already described the failure; calling SQLite directly keeps the
            // rollback from overwriting that reason.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (!execute("COMMIT", failure)) {
        // Some failed commits have already rolled back, which turns autocommit on again, and a
        // ROLLBACK would then be an error. Others, such as a busy one, leave the transaction open,
        // and the next BEGIN would fail.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

}  // namespace platform
