// login: the password check, the reply's members and balance, fresh tokens, re-hashing.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace server_test {
namespace {

// Each test starts a server of its own on a fresh store, registers accounts, logs in through
// requests and compares the JSON replies. Tests of the parameterised class run for both engines;
// where a reply cannot show the outcome, the test reads the database over a connection of its own.
// Session lifetime is tested by moving the harness's clock. The last test runs on PostgreSQL alone
// and depends on its order: lock the row, start the login, see it wait, commit, join.
class ServerLogin : public EngineTest {};

TEST_P(ServerLogin, GivesTheAccountBalanceAndAFreshTokenEachTime) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("Player@Example.com", "secret");
    server.setGold(who, 350);

    Json first = server.login("player@example.com", "secret");
    ASSERT_TRUE(isSuccess(first));
    // The account was registered with capitals and logs in without them. The reply gives the
    // registered spelling, not the typed one.
    EXPECT_EQ(first["result"]["account"], "Player@Example.com");
    EXPECT_EQ(first["result"]["gold"], 350);
    EXPECT_EQ(first["result"]["userId"], who.userId);
    Json second = server.login("PLAYER@example.com", "secret");
    ASSERT_TRUE(isSuccess(second));
    EXPECT_NE(first["result"]["token"], second["result"]["token"]);
    EXPECT_NE(first["result"]["token"], who.token);

    // Every token of the account works until it ends.
    for (const Json& token : {Json(who.token), first["result"]["token"], second["result"]["token"]}) {
        // Balance runs under whichever token the struct carries, so a later login that ended
        // earlier sessions would fail here.
        EXPECT_EQ(server.balance({who.account, "", token.get<std::string>(), who.userId}), 350);
    }
}

TEST_P(ServerLogin, WrongPasswordAndUnknownAccountGetTheSameMessage) {
    ServerHarness server(GetParam());
    server.registerAccount("known@example.com", "secret");
    // Passwords match exactly: a capital or a trailing space makes another password. An unknown
    // address gets the same text, so the reply does not tell which addresses have accounts.
    EXPECT_TRUE(isRefusal(server.login("known@example.com", "Secret"), "wrong account or password"));
    EXPECT_TRUE(isRefusal(server.login("known@example.com", "secret "), "wrong account or password"));
    EXPECT_TRUE(isRefusal(server.login("unknown@example.com", "secret"), "wrong account or password"));
    EXPECT_TRUE(isRefusal(server.login("known@example", "secret"), "valid e-mail address"));
    EXPECT_TRUE(isRefusal(server.login("known@example.com", "se"), "at least 3 characters"));
}

TEST_P(ServerLogin, SessionsEndAfterTheirLifetime) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("old@example.com");
    // That is 2,592,000 seconds, and a token of exactly this age must already be refused.
    server.clock().advance(30 * 24 * 3600);
    EXPECT_TRUE(isRefusal(server.get("account", "?userId=" + who.userId, ServerHarness::withToken(who.token)),
                          "session has ended"));
    Json again = server.login("old@example.com", "secret");
    ASSERT_TRUE(isSuccess(again));
    who.token = again["result"]["token"].get<std::string>();
    EXPECT_EQ(server.balance(who), 0);
}

TEST_P(ServerLogin, AHashMadeAtOtherLimitsIsRenewedAtTheNextLogin) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    Registered who;
    {
        ServerHarness cheap(settings);
        who = cheap.registerAccount("renew@example.com", "secret");
    }
    // Opens a new connection per call and so sees what the server committed. The table holds one
    // user, hence no WHERE; without a row the empty string fails the checks below.
    auto storedHash = [&] {
        server::Database database(server::databaseTarget(settings));
        server::Statement query = database.prepare("SELECT password_hash FROM users");
        return query.step() ? query.text(0) : std::string();
    };
    // The comma ends the number: without it a value such as m=81920 would match too.
    EXPECT_NE(storedHash().find("m=8,"), std::string::npos) << storedHash();

    settings.passwordCost = server::PasswordCost::Interactive;
    ServerHarness interactive(settings);
    ASSERT_TRUE(isSuccess(interactive.login("renew@example.com", "secret")));
    EXPECT_NE(storedHash().find("m=65536,"), std::string::npos) << storedHash();
    // The first login was checked against the old hash, this one against the renewed hash. A
    // renewal that stored a wrong hash would show only here.
    EXPECT_TRUE(isSuccess(interactive.login("renew@example.com", "secret")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerLogin, kBothEngines, engineName);

// A password reset that changes the hash while a login's password check runs: the login waits
// for the reset's commit at its read of the account, then finds another hash and opens no
// session that would outlive the reset. (SQLite runs one write transaction at a time.)
TEST(ServerLoginPostgres, ALoginWaitsForAResetInProgressAndOpensNoSession) {
    TestStorage storage(server::DatabaseEngine::Postgres);
    ServerHarness server(storage.settings());
    Registered who = server.registerAccount("race@example.com", "old secret");

    server::Database reset(server::databaseTarget(storage.settings()));
    reset.begin();
    reset.prepare("UPDATE users SET password_hash = ?2 WHERE id = ?1")
        .bind(1, std::int64_t{std::stoll(who.userId)})
        .bind(2, minimumCostHash("new secret"))
        .run();
    // Removes the session that registration opened, so the final count of 0 means the login added
    // none.
    reset.execute("DELETE FROM sessions");

    Json login;
    std::thread attempt([&] { login = server.login("race@example.com", "old secret"); });
    server::Database watcher(server::databaseTarget(storage.settings()));
    bool waiting = false;
    // Up to 600 looks 50 ms apart, about 30 seconds, and it stops at the first lock wait seen.
    for (int i = 0; i < 600 && !waiting; ++i) {
        server::Statement query = watcher.prepare(
            "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()");
        waiting = query.step() && query.integer(0) > 0;
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Committed even if no wait was seen, and before the join: a login still waiting for the row
    // would otherwise never return.
    reset.execute("COMMIT");
    attempt.join();
    EXPECT_TRUE(waiting) << "the login did not wait for the reset's row";
    EXPECT_TRUE(isRefusal(login, "wrong account or password"));
    server::Statement sessions = watcher.prepare("SELECT count(*) FROM sessions");
    ASSERT_TRUE(sessions.step());
    EXPECT_EQ(sessions.integer(0), 0);
    EXPECT_TRUE(isSuccess(server.login("race@example.com", "new secret")));
}

}  // namespace
}  // namespace server_test
