// login: the password check, the reply's members and balance, fresh tokens, re-hashing.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

// Logs in over HTTP and checks the replies, then uses the returned tokens in further requests to
// prove that they work. Accounts come from the harness's registration helper, gold is written
// straight to the database, and session age is controlled by moving the harness clock. The
// re-hashing test keeps its storage outside the servers, so that a second server with another
// password cost finds the first one's account.
class ServerLogin : public EngineTest {};

TEST_P(ServerLogin, GivesTheAccountBalanceAndAFreshTokenEachTime) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("Player@Example.com", "secret");
    server.setGold(who, 350);

    // The address matches whatever its letter case, but the reply gives it as it was spelled at
    // registration.
    Json first = server.login("player@example.com", "secret");
    ASSERT_TRUE(isSuccess(first));
    EXPECT_EQ(first["result"]["account"], "Player@Example.com");
    EXPECT_EQ(first["result"]["gold"], 350);
    EXPECT_EQ(first["result"]["userId"], who.userId);
    Json second = server.login("PLAYER@example.com", "secret");
    ASSERT_TRUE(isSuccess(second));
    EXPECT_NE(first["result"]["token"], second["result"]["token"]);
    EXPECT_NE(first["result"]["token"], who.token);

    // Every token of the account works until it ends.
    for (const Json& token : {Json(who.token), first["result"]["token"], second["result"]["token"]}) {
        EXPECT_EQ(server.balance({who.account, "", token.get<std::string>(), who.userId}), 350);
    }
}

TEST_P(ServerLogin, WrongPasswordAndUnknownAccountGetTheSameMessage) {
    ServerHarness server(GetParam());
    server.registerAccount("known@example.com", "secret");
    // Passwords are compared exactly: a changed capital or a trailing space is enough to refuse.
    // The last two calls below get messages of their own, because their input breaks the format
    // rules.
    EXPECT_TRUE(isRefusal(server.login("known@example.com", "Secret"), "wrong account or password"));
    EXPECT_TRUE(isRefusal(server.login("known@example.com", "secret "), "wrong account or password"));
    EXPECT_TRUE(isRefusal(server.login("unknown@example.com", "secret"), "wrong account or password"));
    EXPECT_TRUE(isRefusal(server.login("known@example", "secret"), "valid e-mail address"));
    EXPECT_TRUE(isRefusal(server.login("known@example.com", "se"), "at least 3 characters"));
}

TEST_P(ServerLogin, SessionsEndAfterTheirLifetime) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("old@example.com");
    // The clock moves exactly 2,592,000 seconds, so a session is already over when its age reaches
    // 30 days, not just past it.
    server.clock().advance(30 * 24 * 3600);
    EXPECT_TRUE(isRefusal(server.get("account", "?userId=" + who.userId, ServerHarness::withToken(who.token)),
                          "session has ended"));
    Json again = server.login("old@example.com", "secret");
    ASSERT_TRUE(isSuccess(again));
    // `who` still holds the ended token; the balance request needs the new one.
    who.token = again["result"]["token"].get<std::string>();
    EXPECT_EQ(server.balance(who), 0);
}

TEST_P(ServerLogin, AHashMadeAtOtherLimitsIsRenewedAtTheNextLogin) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    Registered who;
    {
        // The scope ends the first server before another one opens the same storage.
        ServerHarness cheap(settings);
        who = cheap.registerAccount("renew@example.com", "secret");
    }
    // Opens a connection per call, so it reads what is stored at that moment. It takes the first
    // row, which is enough with a single registered user, and gives an empty string if there is
    // none.
    auto storedHash = [&] {
        server::Database database(server::databaseTarget(settings));
        server::Statement query = database.prepare("SELECT password_hash FROM users");
        return query.step() ? query.text(0) : std::string();
    };
    // The comma belongs to the pattern: without it, "m=8" would also match a longer number that
    // starts with 8.
    EXPECT_NE(storedHash().find("m=8,"), std::string::npos) << storedHash();

    settings.passwordCost = server::PasswordCost::Interactive;
    ServerHarness interactive(settings);
    // Login is where the server has the plain password at hand, which a new hash needs.
    ASSERT_TRUE(isSuccess(interactive.login("renew@example.com", "secret")));
    EXPECT_NE(storedHash().find("m=65536,"), std::string::npos) << storedHash();
    // The second login is checked against the renewed hash, so this proves the new one is usable.
    EXPECT_TRUE(isSuccess(interactive.login("renew@example.com", "secret")));
}

// Runs the TEST_P bodies once per engine; without it they would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Engines, ServerLogin, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
