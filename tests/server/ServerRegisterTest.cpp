// getCode and register: codes in the outbox, single use, expiry, five tries, duplicates.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

namespace server_test {
namespace {

// Each test runs once per database engine, with a server of its own. Codes are read from the
// outbox as a player would find them, and tests that need time to pass move the harness's clock.
class ServerRegister : public EngineTest {};

using server::CodePurpose;

// Gives a well-formed code that is sure to differ from the real one: 000000 for nearly every code,
// and 000001 when the real one is 000000.
std::string wrongCodeFor(const std::string& code) { return code == "000000" ? "000001" : "000000"; }

TEST_P(ServerRegister, CodeGoesToTheOutboxOnlyAndRegistrationGivesTheFourMembers) {
    ServerHarness server(GetParam());
    Json codeReply = server.get("getCode", "?account=player@example.com");
    ASSERT_TRUE(isSuccess(codeReply));
    EXPECT_EQ(codeReply["result"], "code sent");

    std::string code = server.latestCode("player@example.com", CodePurpose::Register);
    ASSERT_TRUE(std::regex_match(code, std::regex("[0-9]{6}"))) << code;
    // The caller must not learn the code from the reply, because reading the message is what
    // proves that the address is theirs.
    EXPECT_EQ(codeReply.dump().find(code), std::string::npos);
    ASSERT_EQ(server.outboxCount(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(server.dataDir() / "outbox")) {
        struct stat info {};
        ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "the message holds a code: owner only";
    }

    Json reply = server.postJson("register", registerBody("player@example.com", code, "secret"));
    ASSERT_TRUE(isSuccess(reply));
    const Json& result = reply["result"];
    std::vector<std::string> keys;
    for (const auto& item : result.items()) keys.push_back(item.key());
    // Comparing the whole list catches an extra member as well as a missing one.
    EXPECT_EQ(keys, (std::vector<std::string>{"account", "gold", "token", "userId"}));
    EXPECT_EQ(result["account"], "player@example.com");
    EXPECT_EQ(result["gold"], 0);
    ASSERT_TRUE(result["token"].is_string());
    // 64 lower-case hex digits, which is 32 bytes written as text.
    EXPECT_TRUE(std::regex_match(result["token"].get<std::string>(), std::regex("[0-9a-f]{64}")));
    ASSERT_TRUE(result["userId"].is_string());
    // The id is a string of decimal digits rather than a JSON number, and it has no leading zero,
    // so "0" is refused too.
    EXPECT_TRUE(std::regex_match(result["userId"].get<std::string>(), std::regex("[1-9][0-9]*")));
}

TEST_P(ServerRegister, StoresOnlyAnArgon2idHashAndAHashOfTheToken) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("hash@example.com", "my password");
    // Opens the server's database directly, since what is stored cannot be seen through the
    // replies.
    server::Database database = server.openDatabase();
    server::Statement user = database.prepare("SELECT password_hash FROM users");
    ASSERT_TRUE(user.step());
    std::string hash = user.text(0);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("my password"), std::string::npos);
    server::Statement session = database.prepare("SELECT token_hash FROM sessions");
    ASSERT_TRUE(session.step());
    // 32 bytes rule out the token's own text, which is 64 characters long.
    EXPECT_EQ(session.blob(0).size(), 32u);
    EXPECT_NE(session.blob(0), who.token);

    // Only for SQLite does the test have a database file to read. It searches the raw bytes, so a
    // token left in any table or unused page of that file would be found.
    if (GetParam() == server::DatabaseEngine::Sqlite) {
        std::ifstream file(server.dataDir() / "accounts.db", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(who.token), std::string::npos);
    }
}

TEST_P(ServerRegister, CodeExpiresAfterTenMinutes) {
    ServerHarness server(GetParam());
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=late@example.com")));
    std::string code = server.latestCode("late@example.com", CodePurpose::Register);
    // At exactly 600 seconds the code is already refused, and the 599 below is the last second at
    // which one works. The two together fix the border.
    server.clock().advance(600);
    EXPECT_TRUE(isRefusal(server.postJson("register", registerBody("late@example.com", code, "secret")), "expired"));

    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=intime@example.com")));
    code = server.latestCode("intime@example.com", CodePurpose::Register);
    server.clock().advance(599);
    EXPECT_TRUE(isSuccess(server.postJson("register", registerBody("intime@example.com", code, "secret"))));
}

TEST_P(ServerRegister, FiveWrongTriesEndTheCode) {
    ServerHarness server(GetParam());
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=guess@example.com")));
    std::string code = server.latestCode("guess@example.com", CodePurpose::Register);
    std::string wrong = wrongCodeFor(code);
    // The message for each wrong try in turn. The fifth has no tries left to announce and ends the
    // code.
    const char* expected[] = {"4 tries left", "3 tries left", "2 tries left", "1 try left", "too many wrong codes"};
    for (const char* message : expected) {
        EXPECT_TRUE(isRefusal(server.postJson("register", registerBody("guess@example.com", wrong, "secret")), message));
    }
    // Even the right code is refused now, so running out of tries cannot be undone by a lucky
    // guess.
    EXPECT_TRUE(isRefusal(server.postJson("register", registerBody("guess@example.com", code, "secret")),
                          "too many wrong codes"));

    // A new code starts afresh.
    server.clock().advance(61);
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=guess@example.com")));
    // The code must be read again, as the message just sent holds a new one.
    code = server.latestCode("guess@example.com", CodePurpose::Register);
    EXPECT_TRUE(isSuccess(server.postJson("register", registerBody("guess@example.com", code, "secret"))));
}

TEST_P(ServerRegister, ANewCodeReplacesTheOldOne) {
    ServerHarness server(GetParam());
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=twice@example.com")));
    std::string first = server.latestCode("twice@example.com", CodePurpose::Register);
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=twice@example.com")));
    std::string second = server.latestCode("twice@example.com", CodePurpose::Register);
    // Replacing a code does not remove its message, so both files are still in the folder.
    ASSERT_EQ(server.outboxCount(), 2u);
    // Two random codes can happen to be equal, and then the first would rightly work. The check is
    // skipped in that case to keep the test from failing by chance.
    if (first != second) {
        EXPECT_TRUE(isRefusal(server.postJson("register", registerBody("twice@example.com", first, "secret")), "wrong"));
    }
    // Succeeds although the old code was just tried, so that attempt cost at most one try and did
    // not end the new code.
    EXPECT_TRUE(isSuccess(server.postJson("register", registerBody("twice@example.com", second, "secret"))));
}

TEST_P(ServerRegister, ACodeWorksOnlyForItsOwnAddress) {
    ServerHarness server(GetParam());
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=owner@example.com")));
    std::string code = server.latestCode("owner@example.com", CodePurpose::Register);
    // Codes are kept per address. The thief's address never asked for one, so the reply speaks of
    // no code at all, not of a wrong one.
    EXPECT_TRUE(isRefusal(server.postJson("register", registerBody("thief@example.com", code, "secret")),
                          "no code was sent"));
    // The attempt from the other address must leave the owner's code unused.
    EXPECT_TRUE(isSuccess(server.postJson("register", registerBody("owner@example.com", code, "secret"))));
}

TEST_P(ServerRegister, ConcurrentRegistrationsWithOneCodeCreateOneAccount) {
    ServerHarness server(GetParam());
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=race@example.com")));
    std::string body = registerBody("race@example.com", server.latestCode("race@example.com", CodePurpose::Register), "secret");
    std::atomic<int> successes{0};
    std::vector<std::thread> threads;
    // Eight threads send the same body at about the same time. If checking the code and using it
    // up were separate steps, two of them could both pass the check.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // Each thread has a client of its own, so the requests use separate connections and
            // are not queued behind one another.
            auto client = server.newClient();
            auto result = client->Post("/api/client/v1/user/register", ServerHarness::appIdHeader(), body, "application/json");
            // The quotes are part of the search, so the word inside some longer message does not
            // count. The counter is atomic because several threads may raise it at once.
            if (result && result->body.find("\"success\"") != std::string::npos) ++successes;
        });
    // Joining first makes the count final and keeps the variables captured by reference alive for
    // as long as the threads use them.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(successes.load(), 1);
    server::Database database = server.openDatabase();
    server::Statement count = database.prepare("SELECT count(*) FROM users");
    ASSERT_TRUE(count.step());
    // The replies alone could hide a second row, so the table is counted as well.
    EXPECT_EQ(count.integer(0), 1);
}

TEST_P(ServerRegister, Refusals) {
    ServerHarness server(GetParam());
    server.registerAccount("taken@example.com");
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=fresh@example.com")));
    std::string code = server.latestCode("fresh@example.com", CodePurpose::Register);

    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    const Case cases[] = {
        {"no code asked for", registerBody("nocode@example.com", "123456", "secret"), "no code was sent"},
        {"bad address", registerBody("not-an-address", code, "secret"), "valid e-mail address"},
        {"empty address", registerBody("", code, "secret"), "valid e-mail address"},
        {"two characters", registerBody("fresh@example.com", code, "ab"), "at least 3 characters"},
        {"one CJK character", registerBody("fresh@example.com", code, "\xe5\xaf\x86"), "at least 3 characters"},
        {"too long", registerBody("fresh@example.com", code, std::string(1025, 'x')), "too long"},
        {"taken", registerBody("taken@example.com", code, "secret"), "already registered"},
        {"taken in other case", registerBody("TAKEN@Example.com", code, "secret"), "already registered"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(isRefusal(server.postJson("register", c.body), c.message)) << c.what;
    }

    // None of them used up the code; two emoji are four characters as the game counts them.
    EXPECT_TRUE(isSuccess(server.postJson("register", registerBody("fresh@example.com", code,
                                                                  "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"))));
    // Each emoji takes two UTF-16 units, which is how two of them come to four. Logging in shows
    // that the password was stored and compared unchanged.
    EXPECT_TRUE(isSuccess(server.login("fresh@example.com", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80")));
}

TEST_P(ServerRegister, GetCodeRefusesBadAndTakenAddresses) {
    ServerHarness server(GetParam());
    server.registerAccount("taken@example.com");
    // Registering has already put one message in the outbox, so the check at the end compares with
    // this number and not with zero.
    std::size_t before = server.outboxCount();
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=Taken@example.com"), "already registered"));
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=nobody"), "valid e-mail address"));
    EXPECT_TRUE(isRefusal(server.get("getCode", ""), "missing \"account\""));
    // None of the three refusals may write a message, not even the one for an address that has an
    // account.
    EXPECT_EQ(server.outboxCount(), before);
}

TEST_P(ServerRegister, TheOutboxFolderCanBeReadByPlayersTools) {
    // The message file is plain text that names the address and the code.
    ServerHarness server(GetParam());
    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=reader@example.com")));
    // Exactly one message exists in this fresh folder, so the first entry is the right one
    // although the order of a directory listing is not defined.
    std::filesystem::path file = std::filesystem::directory_iterator(server.dataDir() / "outbox")->path();
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string code = server.latestCode("reader@example.com", CodePurpose::Register);
    // The line break is part of the search, so nothing may follow the address on its line. A tool
    // can then take the rest of the line as the value.
    EXPECT_NE(text.find("To: reader@example.com\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Code: " + code + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("is " + code + "."), std::string::npos) << text;
}

// Runs every test above once for each engine, with engineName supplying the last part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ServerRegister, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
