#include "server/database/Schema.h"

#include "server/database/Transaction.h"

namespace server {
namespace {

int readPragma(Database& database, const char* name) {
    Statement query = database.prepare(std::string("PRAGMA ") + name);
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

void createVersion1(Database& database) {
    database.execute(R"sql(
        CREATE TABLE users (
            id            INTEGER PRIMARY KEY AUTOINCREMENT,
            email         TEXT NOT NULL UNIQUE COLLATE NOCASE,
            password_hash TEXT NOT NULL,
            gold          INTEGER NOT NULL DEFAULT 0 CHECK (gold BETWEEN 0 AND 2147483647),
            created_at    INTEGER NOT NULL
        );
        CREATE TABLE sessions (
            token_hash BLOB PRIMARY KEY,
            user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            created_at INTEGER NOT NULL
        );
        CREATE INDEX sessions_by_user ON sessions(user_id);
        CREATE TABLE codes (
            id         INTEGER PRIMARY KEY,
            email      TEXT NOT NULL COLLATE NOCASE,
            purpose    TEXT NOT NULL CHECK (purpose IN ('register', 'reset')),
            code_hash  BLOB NOT NULL,
            expires_at INTEGER NOT NULL,
            tries      INTEGER NOT NULL DEFAULT 0,
            used       INTEGER NOT NULL DEFAULT 0
        );
        CREATE INDEX codes_by_email ON codes(email, purpose);
    )sql");
}

void addSessionExpiry(Database& database, std::int64_t now, std::int64_t lifetimeSeconds) {
    database.execute("ALTER TABLE sessions ADD COLUMN expires_at INTEGER NOT NULL DEFAULT 0");
    // Sessions from before expiry existed get the standard lifetime from now.
    database.prepare("UPDATE sessions SET expires_at = ?1").bind(1, now + lifetimeSeconds).run();
}

}  // namespace

int Schema::version(Database& database) { return readPragma(database, "user_version"); }

int Schema::migrate(Database& database, std::int64_t now) {
    int applicationId = readPragma(database, "application_id");
    int found = version(database);
    if (applicationId != 0 && applicationId != kApplicationId)
        throw SchemaError("the file belongs to another program (application id " + std::to_string(applicationId) + ")");
    if (applicationId == 0 && found == 0) {
        Statement tables = database.prepare("SELECT count(*) FROM sqlite_schema");
        if (tables.step() && tables.integer(0) != 0)
            throw SchemaError("the file holds tables of another program");
    }
    if (found > kVersion)
        throw SchemaError("the file has schema version " + std::to_string(found) + ", newer than this server's " +
                          std::to_string(kVersion) + "; use a newer server");

    // Readers never wait for the writer, and the writer never waits for readers.
    {
        Statement journal = database.prepare("PRAGMA journal_mode = WAL");
        if (!journal.step() || journal.text(0) != "wal") throw SchemaError("the file cannot use a write-ahead log");
    }

    constexpr std::int64_t kMigratedSessionLifetime = 30 * 24 * 3600;
    for (;;) {
        // The version is read again under the write lock: another server starting on the
        // same file may have migrated it meanwhile.
        Transaction transaction(database);
        int next = version(database) + 1;
        if (next > kVersion) break;
        if (next == 1) createVersion1(database);
        if (next == 2) addSessionExpiry(database, now, kMigratedSessionLifetime);
        database.execute("PRAGMA application_id = " + std::to_string(kApplicationId));
        database.execute("PRAGMA user_version = " + std::to_string(next));
        transaction.commit();
    }
    return found;
}

}  // namespace server
