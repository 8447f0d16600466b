// The accounts file: created at the current version, migrated from older files with their
// data kept, refused when it is newer or belongs to another program.

#include "tests/server/ServerHarness.h"

#include "server/database/Schema.h"
#include "server/http/StartupError.h"
#include "server/security/SecretHash.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace server_test {
namespace {

// Databases of various ages and origins are prepared here, and a server is then started on them to
// see whether it creates, upgrades or refuses them. The older ones are built by hand, with plain
// SQL or by running Schema::migrate up to a chosen version, and closed before the server opens the
// same storage. What survived is judged mostly through the server's replies, and the stored
// version is read directly once the server has stopped. Some tests are for SQLite files, some for
// PostgreSQL, and the step tests run on both.
int pragma(server::Database& database, const char* name) {
    // The name is joined into the text because SQLite takes no bound parameter in its place.
    server::Statement query = database.prepare(std::string("PRAGMA ") + name);
    return query.step() ? static_cast<int>(query.integer(0)) : -1;
}

// A file as the first version of the server left it: one account with 420 gold and one
// login session.
void writeVersion1File(const std::filesystem::path& file, const std::string& token) {
    // Opening creates the file, and the connection closes at the end of this function, before a
    // server opens the file.
    server::Database database(file);
    // The old tables are spelled out instead of being made by Schema::migrate, so they stay as
    // they were when the migration steps change. Sessions have no expiry here and users no address
    // key; the upgrade has to supply both.
    database.execute(R"sql(
        CREATE TABLE users (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            email TEXT NOT NULL UNIQUE COLLATE NOCASE,
            password_hash TEXT NOT NULL,
            gold INTEGER NOT NULL DEFAULT 0 CHECK (gold BETWEEN 0 AND 2147483647),
            created_at INTEGER NOT NULL);
        CREATE TABLE sessions (
            token_hash BLOB PRIMARY KEY,
            user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            created_at INTEGER NOT NULL);
        CREATE INDEX sessions_by_user ON sessions(user_id);
        CREATE TABLE codes (
            id INTEGER PRIMARY KEY,
            email TEXT NOT NULL COLLATE NOCASE,
            purpose TEXT NOT NULL CHECK (purpose IN ('register', 'reset')),
            code_hash BLOB NOT NULL,
            expires_at INTEGER NOT NULL,
            tries INTEGER NOT NULL DEFAULT 0,
            used INTEGER NOT NULL DEFAULT 0);
        CREATE INDEX codes_by_email ON codes(email, purpose);
        PRAGMA application_id = 1129466963;
        PRAGMA user_version = 1;
    )sql");
    // The first row of a new table gets id 1, which the session below and the tests rely on.
    database.prepare("INSERT INTO users (email, password_hash, gold, created_at) VALUES ('kept@example.com', ?1, 420, 1)")
        .bind(1, minimumCostHash("kept password"))
        .run();
    // Only the hash of the token is stored; the test keeps the token itself to send as a client
    // would.
    database.prepare("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?1, 1, 1)")
        .bindBlob(1, server::hashSecret(token))
        .run();
}

TEST(ServerSchema, ANewFileIsCreatedAtTheCurrentVersion) {
    ServerHarness server;
    // The server gives up the file first, so the test then reads what was left on disk.
    server.stop();
    server::Database database = server.openDatabase();
    EXPECT_EQ(pragma(database, "user_version"), server::Schema::kVersion);
    EXPECT_EQ(pragma(database, "application_id"), server::Schema::kApplicationId);
    server::Statement journal = database.prepare("PRAGMA journal_mode");
    ASSERT_TRUE(journal.step());
    EXPECT_EQ(journal.text(0), "wal");
}

TEST(ServerSchema, AVersion1FileIsMigratedWithItsAccountsAndSessions) {
    TempFolder folder;
    // SQLite creates a missing file but not a missing folder. The call does nothing where the
    // folder exists.
    std::filesystem::create_directories(folder.path());
    std::string token(64, 'c');
    writeVersion1File(folder.path() / "accounts.db", token);

    ServerHarness server(ServerHarness::testSettings(folder.path()));
    // This account never went through registerAccount, so its details are put together by hand to
    // match the rows written above.
    Registered kept{"kept@example.com", "kept password", token, "1"};
    EXPECT_EQ(server.balance(kept), 420) << "the old session still works";
    Json login = server.login("kept@example.com", "kept password");
    ASSERT_TRUE(isSuccess(login));
    EXPECT_EQ(login["result"]["gold"], 420);
    EXPECT_EQ(login["result"]["userId"], "1");
    Registered fresh = server.registerAccount("fresh@example.com");
    // New ids go on after the migrated account, so the old user id is not handed out again.
    EXPECT_EQ(fresh.userId, "2");

    // Migrated sessions get the standard lifetime from the time of the migration.
    server.clock().advance(30 * 24 * 3600);
    // Thirty days are 2,592,000 seconds. The old session was stored with a creation time of 1 and
    // still worked above, so its lifetime cannot have been counted from that time.
    EXPECT_TRUE(isRefusal(server.get("account", "?userId=1", ServerHarness::withToken(token)), "session has ended"));
    server.stop();
    server::Database database = server.openDatabase();
    EXPECT_EQ(pragma(database, "user_version"), server::Schema::kVersion);
}

TEST(ServerSchema, FilesTheServerCannotUseStopTheStartWithAMessage) {
    struct Case {
        const char* what;
        // Puts the unusable file in place at the given path and must have closed it on return, as
        // its size is read next.
        std::function<void(const std::filesystem::path&)> write;
        const char* message;
    };
    const Case cases[] = {
        {"newer version",
         [](const std::filesystem::path& file) {
             server::Database database(file);
             // The application id is the server's own, so the version alone is the reason for the
             // refusal.
             database.execute("CREATE TABLE users (id INTEGER PRIMARY KEY); PRAGMA application_id = 1129466963; "
                              "PRAGMA user_version = 99;");
         },
         "schema version 99, newer than this server's"},
        {"another program's tables",
         [](const std::filesystem::path& file) {
             server::Database database(file);
             // No application id is set here; the foreign table has to give the file away.
             database.execute("CREATE TABLE notes (text TEXT)");
         },
         "tables of another program"},
        {"another program's id",
         [](const std::filesystem::path& file) {
             server::Database database(file);
             // The reverse of the case before: no tables at all, only a foreign id, so an empty
             // database is not taken over without looking at its id.
             database.execute("PRAGMA application_id = 12345");
         },
         "belongs to another program"},
        {"not a database",
         [](const std::filesystem::path& file) {
             std::ofstream out(file, std::ios::binary);
             // These bytes lack the header that an SQLite file starts with. The expected message
             // is only a general one, as the details come from opening the file.
             out << std::string(4096, '\x5a');
         },
         "accounts database"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::filesystem::path file = folder.path() / "accounts.db";
        c.write(file);
        // Taken after the case has written its file and before the server sees it.
        std::uintmax_t sizeBefore = std::filesystem::file_size(file);
        server::ServerSettings settings = ServerHarness::testSettings(folder.path());
        server::SystemClock clock;
        try {
            // The constructor itself has to throw. An exception of another type is not caught
            // below and fails the test.
            server::GameServer refused(settings, clock);
            ADD_FAILURE() << c.what << ": the server started";
        } catch (const server::StartupError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
            // The message must name the file, so that an operator with several knows which one was
            // refused.
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
        // Tables created before the refusal would make the file grow.
        EXPECT_EQ(std::filesystem::file_size(file), sizeBefore) << c.what << ": the file was changed";
    }
}

// Upgrades that begin at a chosen schema version, run once per engine.
class ServerSchemaSteps : public EngineTest {};

bool hasTable(server::Database& database, const char* table) {
    // Each engine lists its tables in a catalog of its own. The SQLite one also lists indexes, so
    // the name passed must be that of a table. Counting gives a row even when nothing matches,
    // which then reads as 0.
    server::Statement query = database.prepare(database.engine() == server::DatabaseEngine::Sqlite
                                                   ? "SELECT count(*) FROM sqlite_schema WHERE name = ?1"
                                                   : "SELECT count(*) FROM pg_tables WHERE tablename = ?1");
    query.bind(1, table);
    return query.step() && query.integer(0) > 0;
}

// A server built while the progress step was numbered 7 and steps 5 and 6 did not exist yet
// left databases at version 7 with the progress tables but without gold_operations and the
// address keys. Such a database, holding an account, is completed and keeps the account.
TEST_P(ServerSchemaSteps, ADatabaseAt7WithoutSteps5And6IsCompleted) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    std::filesystem::create_directories(settings.dataDir);
    const std::string token(64, 'a');
    {
        // The block closes this connection before the server starts on the same database.
        server::Database database(server::databaseTarget(settings));
        // The last argument is the version to stop at. At 4, users have no address key yet, so the
        // insert below leaves it for the upgrade to fill in.
        server::Schema::migrate(database, kStartTime, 4);
        database
            .prepare("INSERT INTO users (email, password_hash, gold, created_at) VALUES ('Gap@Example.com', ?1, 300, 1)")
            .bind(1, minimumCostHash("gap password"))
            .run();
        database.prepare("INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?1, 1, 1, ?2)")
            .bindBlob(1, server::hashSecret(token))
            .bind(2, kStartTime + 3600)
            .run();
        database.execute(GetParam() == server::DatabaseEngine::Sqlite ? "PRAGMA user_version = 6"
                                                                      : "UPDATE crateline_schema SET version = 6");
        server::Schema::migrate(database, kStartTime, 7);
        ASSERT_EQ(server::Schema::version(database), 7);
        ASSERT_TRUE(hasTable(database, "level_bests"));
        // These three checks prove that the gap exists. Without it the rest would pass on an
        // ordinary upgrade and show nothing.
        ASSERT_FALSE(hasTable(database, "gold_operations"));
    }

    ServerHarness server(settings);
    Registered kept{"Gap@Example.com", "gap password", token, "1"};
    EXPECT_EQ(server.balance(kept), 300) << "the old session still works";
    EXPECT_TRUE(isSuccess(server.login("GAP@example.com", "gap password")));
    EXPECT_TRUE(isRefusal(server.get("getCode", accountQuery("gap@EXAMPLE.com")), "already registered"));
    const auto withToken = ServerHarness::withToken(token);
    const std::string spend = R"({"gold":100,"userId":"1","operationId":"gap-1"})";
    Json spent = server.postJson("consumeGold", spend, withToken);
    ASSERT_TRUE(isSuccess(spent));
    // A repeat can be answered alike only if the spend was recorded, so this needs the
    // gold_operations table that was missing.
    EXPECT_EQ(server.postJson("consumeGold", spend, withToken).dump(), spent.dump());
    Json refunded = server.postJson("refundGold", R"({"userId":"1","operationId":"gap-2","refundOf":"gap-1"})", withToken);
    EXPECT_TRUE(isSuccess(refunded));
    // 300 - 100 + 100: the repeated spend took nothing more.
    EXPECT_EQ(server.balance(kept), 300);
    server.stop();
    server::Database database = server.openDatabase();
    EXPECT_EQ(server::Schema::version(database), server::Schema::kVersion);
}

// A database at version 8: an account whose devices merged skins 0 and 2 (worn) into its
// progress, one whose progress row was never made, and a skin's spend that names no skin.
// The first keeps its skins and counts as joined (its devices' claims were taken already);
// the second's first merge still takes its device's skins.
TEST_P(ServerSchemaSteps, ADatabaseAt8KeepsItsAccountsSkins) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    std::filesystem::create_directories(settings.dataDir);
    const std::string token(64, 'd');
    const std::string newcomerToken(64, 'e');
    {
        server::Database database(server::databaseTarget(settings));
        // Stops at 8, so the rows below are written in the old form and go through the later steps
        // when the server starts.
        server::Schema::migrate(database, kStartTime, 8);
        for (const char* email : {"skins@example.com", "newcomer@example.com"})
            database
                .prepare("INSERT INTO users (email, email_key, password_hash, gold, created_at) VALUES (?1, ?1, ?2, 3000, 1)")
                .bind(1, email)
                .bind(2, minimumCostHash("skins password"))
                .run();
        // The accounts were inserted in this order into an empty table, so their ids are 1 and 2
        // and the tokens follow the same order.
        int user = 1;
        for (const std::string* secret : {&token, &newcomerToken})
            database.prepare("INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?1, ?2, 1, ?3)")
                .bindBlob(1, server::hashSecret(*secret))
                .bind(2, std::int64_t{user++})
                .bind(3, kStartTime + 3600)
                .run();
        // skins_owned is a set of bits: 5 is binary 101, so skins 0 and 2. Only user 1 gets a
        // progress row, and the spend is stored with its answer but without a skin.
        database.execute(
            "INSERT INTO progress (user_id, unlocked, skins_owned, skin_worn, updated_at) VALUES (1, 3, 5, 2, 1);"
            "INSERT INTO gold_operations (user_id, operation_id, kind, amount, answer, created_at) "
            "VALUES (1, 'v8-skin', 'consumeGold', 1000, '{\"gold\":3000}', 1)");
    }

    ServerHarness server(settings);
    Registered kept{"skins@example.com", "skins password", token, "1"};
    const auto withToken = ServerHarness::withToken(token);
    Json progress = server.get("progress", "?userId=1", withToken);
    ASSERT_TRUE(isSuccess(progress));
    // The bits 101 come back as the list [0,2], so the upgrade kept them.
    EXPECT_EQ(progress["result"]["skins"], Json::parse("[0,2]"));
    EXPECT_EQ(progress["result"]["skin"], 2);
    EXPECT_EQ(progress["result"]["levelCurMax"], 3);
    // The device also claims skin 1. The account counts as joined, so the claim adds nothing and
    // the worn skin stays 2.
    Json claimed = server.postJson("syncProgress", syncBody(kept, 1, {}, "[0,1,2]", 1), withToken);
    EXPECT_EQ(claimed["result"]["skins"], Json::parse("[0,2]")) << "its claims were taken before";
    EXPECT_EQ(claimed["result"]["skin"], 2);
    // Buying still adds skin 1 where claiming did not, and takes the balance from 3000 to 2000.
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", R"({"gold":1000,"userId":"1","operationId":"b1","skin":1})",
                                          withToken)));
    // Skin 2 came from the old progress row and not from a recorded purchase, yet it counts as
    // owned. The refusal takes no gold.
    EXPECT_TRUE(isRefusal(server.postJson("consumeGold", R"({"gold":1000,"userId":"1","operationId":"b2","skin":2})",
                                          withToken),
                          "owns skin 2 already"));
    // The old spend is refunded as before: its gold, no skin taken.
    ASSERT_TRUE(isSuccess(
        server.postJson("refundGold", R"({"userId":"1","operationId":"r1","refundOf":"v8-skin"})", withToken)));
    // Skin 1, bought above, and the older skins all remain after the refund.
    EXPECT_EQ(server.get("progress", "?userId=1", withToken)["result"]["skins"], Json::parse("[0,1,2]"));
    // 3000 - 1000 for skin 1 + 1000 from the old spend.
    EXPECT_EQ(server.balance(kept), 3000);

    Registered newcomer{"newcomer@example.com", "skins password", newcomerToken, "2"};
    Json joined = server.postJson("syncProgress", syncBody(newcomer, 1, {}, "[0,1]", 1),
                                  ServerHarness::withToken(newcomerToken));
    // The same kind of claim that was ignored for user 1 is accepted here, because this account
    // had no progress row before the upgrade.
    EXPECT_EQ(joined["result"]["skins"], Json::parse("[0,1]"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerSchemaSteps, kBothEngines, engineName);

TEST(ServerSchemaPostgres, ServersStartingTogetherMigrateTheDatabaseOnce) {
    // All servers below share this one new database, so each may find it without a schema.
    TestStorage storage(server::DatabaseEngine::Postgres);
    server::ServerSettings settings = storage.settings();
    server::SystemClock clock;
    constexpr int kServers = 4;
    std::atomic<int> started{0};
    // Each thread writes only its own element and the vector is not resized, so no lock is needed.
    std::vector<std::string> failures(kServers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kServers; ++i)
        threads.emplace_back([&, i] {
            // An exception that left the thread's function would end the whole test program, so it
            // is kept as text for the main thread.
            try {
                server::GameServer gameServer(settings, clock);
                // Reached only when the constructor has returned. The server is destroyed right
                // after, as only the start matters here.
                ++started;
            } catch (const std::exception& error) {
                failures[static_cast<std::size_t>(i)] = error.what();
            }
        });
    // The results are read only after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
    EXPECT_EQ(started.load(), kServers);
    server::Database database(server::databaseTarget(settings));
    EXPECT_EQ(server::Schema::version(database), server::Schema::kVersion);
    server::Statement rows = database.prepare("SELECT count(*) FROM crateline_schema");
    ASSERT_TRUE(rows.step());
    // The version is kept in a single row; more rows would mean that several servers had set up
    // the schema.
    EXPECT_EQ(rows.integer(0), 1);
}

TEST(ServerSchemaPostgres, DatabasesTheServerCannotUseStopTheStartWithAMessage) {
    struct Case {
        const char* what;
        const char* sql;             // run in the fresh database first
        const char* wrongPassword;   // written to the password file instead of the right one
        const char* message;
    };
    const Case cases[] = {
        {"another program's tables", "CREATE TABLE notes (text TEXT)", nullptr, "tables of another program"},
        {"newer version", "CREATE TABLE crateline_schema (version INTEGER); INSERT INTO crateline_schema VALUES (99)",
         nullptr, "schema version 99, newer than this server's"},
        {"wrong password", nullptr, "not-the-password", "password authentication failed"},
    };
    for (const Case& c : cases) {
        TestStorage storage(server::DatabaseEngine::Postgres);
        server::ServerSettings settings = storage.settings();
        // The temporary connection closes at the end of this statement, before the server starts.
        if (c.sql) server::Database(server::databaseTarget(settings)).execute(c.sql);
        if (c.wrongPassword) {
            settings.databasePasswordFile = storage.folder() / "wrong-password";
            // The temporary stream is flushed and closed at the end of this statement, so the
            // server reads the complete file.
            std::ofstream(settings.databasePasswordFile) << c.wrongPassword << "\n";
        }
        server::SystemClock clock;
        try {
            server::GameServer refused(settings, clock);
            ADD_FAILURE() << c.what << ": the server started";
        } catch (const server::StartupError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
            // The address of the database belongs in the message, as the file's path does for
            // SQLite.
            EXPECT_NE(message.find(settings.databaseUrl), std::string::npos) << message;
            if (c.wrongPassword) {
                // The message may be shown or logged, so it must not repeat the password that was
                // tried.
                EXPECT_EQ(message.find(c.wrongPassword), std::string::npos) << message;
            }
        }
    }
}

}  // namespace
}  // namespace server_test
