// One account per address whatever its spelling: capitals, full-width letters, invisible
// characters and the two forms of a domain all reach the same account, share its limits and
// its codes, on both databases; an address that cannot be an account is refused at
// registration; a database of an older server keeps every account working.

#include "tests/server/ServerHarness.h"

#include "server/database/Schema.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

class ServerAccountKey : public EngineTest {};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Other spellings of "player@example.com".
const char* const kSpellings[] = {
    "PLAYER@EXAMPLE.COM",
    "\xEF\xBC\xB0\xEF\xBD\x8C\xEF\xBD\x81\xEF\xBD\x99\xEF\xBD\x85\xEF\xBD\x92@example.com",  // full-width "Ｐｌａｙｅｒ"
    "pla\xC2\xADyer@example.com",      // a soft hyphen
    "pla\xE2\x80\x8Byer@example.com",  // a zero-width space
    "\xE2\x93\x9Flayer@example.com",   // a circled p
    "player@\xEF\xBC\xA5XAMPLE.com",   // a full-width E in the domain
};

TEST_P(ServerAccountKey, EverySpellingOfAnAddressReachesTheOneAccount) {
    ServerHarness server(GetParam());
    Registered owner = server.registerAccount("player@example.com", "secret");
    for (const char* spelling : kSpellings) {
        SCOPED_TRACE(spelling);
        Json login = server.login(spelling, "secret");
        ASSERT_TRUE(isSuccess(login));
        EXPECT_EQ(login["result"]["userId"], owner.userId);
        EXPECT_EQ(login["result"]["account"], "player@example.com") << "the address as registered";
        EXPECT_TRUE(isRefusal(server.postJson("register", registerBody(spelling, "123456", "secret")),
                              "already registered"));
    }
    // Both forms of an international domain are one domain.
    Registered international = server.registerAccount("x@b\xC3\xBC" "cher.example", "secret");
    Json login = server.login("x@xn--bcher-kva.example", "secret");
    ASSERT_TRUE(isSuccess(login));
    EXPECT_EQ(login["result"]["userId"], international.userId);
    // Different addresses stay apart: "ß" is a letter of its own in a domain name.
    EXPECT_TRUE(isRefusal(server.login("x@bucher.example", "secret"), "wrong account or password"));
    EXPECT_TRUE(isSuccess(server.get("getCode", accountQuery("x@stra\xC3\x9F" "e.example"))));
    EXPECT_TRUE(isSuccess(server.get("getCode", accountQuery("x@strasse.example"))));
}

TEST_P(ServerAccountKey, WrongPasswordsInManySpellingsLockTheOwnersLogin) {
    ServerHarness server(GetParam());
    server.registerAccount("player@example.com", "secret");
    for (int i = 0; i < 10; ++i) {
        const char* spelling = kSpellings[i % std::size(kSpellings)];
        EXPECT_TRUE(isRefusal(server.login(spelling, "wrong" + std::to_string(i)), "wrong account or password"))
            << spelling;
    }
    EXPECT_TRUE(isRefusal(server.login("player@example.com", "secret"), "try again in 15 minutes"));
}

TEST_P(ServerAccountKey, CodesInManySpellingsCountForTheOneAccount) {
    ServerHarness server(GetParam());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(isSuccess(server.get("getCode", accountQuery(kSpellings[i])))) << i;
    EXPECT_TRUE(isRefusal(server.get("getCode", accountQuery(kSpellings[5])), "try again in"));
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=player@example.com"), "try again in"));
    EXPECT_EQ(server.outboxCount(), 5u);

    // The last code works with any spelling, and only the first registration counts.
    std::string code = server.latestCode(kSpellings[4], server::CodePurpose::Register);
    ASSERT_FALSE(code.empty());
    Json registered = server.postJson("register", registerBody("Player@example.com", code, "secret"));
    ASSERT_TRUE(isSuccess(registered));
    EXPECT_EQ(registered["result"]["account"], "Player@example.com");
    EXPECT_TRUE(isRefusal(server.postJson("register", registerBody(kSpellings[1], code, "secret")),
                          "already registered"));

    // Reset codes count against the same limit.
    server.clock().advance(3600);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(isSuccess(server.postForm("retrievePassword", "email=" + accountQuery(kSpellings[i]).substr(9) +
                                                                      "&userId=")))
            << i;
    EXPECT_TRUE(isRefusal(server.postForm("retrievePassword", "email=player@example.com&userId="), "try again in"));
}

TEST_P(ServerAccountKey, AddressesThatCannotBeAnAccountAreRefusedAtRegistration) {
    ServerHarness server(GetParam());
    struct Case {
        std::string address;
        const char* message;
    };
    const Case cases[] = {
        {"a\xEF\xBC\xA0" "b@example.com", "valid e-mail address"},  // a full-width @ inside: two once normalised
        {"user@xn--.example", "valid e-mail address"},              // no valid domain name
        {"user@[127.0.0.1]", "IP address"},
        {std::string(65, 'a') + "@example.com", "too long"},
        {repeated("\xC3\xBC", 33) + "@example.com", "too long"},  // 33 letters, 66 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_TRUE(isRefusal(server.get("getCode", accountQuery(c.address)), c.message));
        EXPECT_TRUE(isRefusal(server.postJson("register", registerBody(c.address, "123456", "secret")), c.message));
    }
    EXPECT_EQ(server.outboxCount(), 0u);
    EXPECT_TRUE(isSuccess(server.get("getCode", accountQuery(std::string(64, 'a') + "@example.com"))));
}

// A database as a server of schema version 4 left it, with accounts that the new rule finds
// to share an address, or to have none.
struct OldAccount {
    std::string email;
    std::int64_t gold;
};

void writeVersion4Accounts(const server::ServerSettings& settings, const std::vector<OldAccount>& accounts) {
    std::filesystem::create_directories(settings.dataDir);
    server::Database database(server::databaseTarget(settings));
    server::Schema::migrate(database, kStartTime, 4);
    for (const OldAccount& account : accounts)
        database.prepare("INSERT INTO users (email, password_hash, gold, created_at) VALUES (?1, ?2, ?3, 1)")
            .bind(1, account.email)
            .bind(2, minimumCostHash("pw " + account.email))
            .bind(3, account.gold)
            .run();
}

TEST_P(ServerAccountKey, AnOlderDatabaseKeepsEveryAccountWorking) {
    TestStorage storage(GetParam());
    const std::vector<OldAccount> accounts = {
        {"strasse@example.com", 1},
        {"stra\xC3\x9F" "e@example.com", 2},  // "ß": one address with the first under the new rule
        {"a\xEF\xBC\xA0" "b@example.com", 3},  // no address under the new rule
        {"Kept@Example.com", 4},
    };
    writeVersion4Accounts(storage.settings(), accounts);
    ServerHarness server(storage.settings());
    struct Case {
        std::string spelling;
        std::size_t owner;  // index in `accounts`
    };
    const Case cases[] = {
        {"strasse@example.com", 0},
        {"STRASSE@example.com", 0},
        {"stra\xC3\x9F" "e@example.com", 1},  // its own spelling
        {"STRA\xC3\x9F" "E@example.com", 1},
        {"a\xEF\xBC\xA0" "b@example.com", 2},
        {"kept@example.com", 3},
        {"\xEF\xBC\xAB" "ept@example.com", 3},  // a full-width K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        const OldAccount& owner = accounts[c.owner];
        Json login = server.login(c.spelling, "pw " + owner.email);
        ASSERT_TRUE(isSuccess(login));
        EXPECT_EQ(login["result"]["account"], owner.email);
        EXPECT_EQ(login["result"]["gold"], owner.gold);
    }
    // The address the first two share is taken in every spelling; the rest work as before.
    EXPECT_TRUE(isRefusal(server.get("getCode", accountQuery("STRA\xE1\xBA\x9E" "E@example.com")), "already registered"));
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=kept@EXAMPLE.com"), "already registered"));
    EXPECT_EQ(server.registerAccount("fresh@example.com").userId, "5");
    server.stop();
    server::Database database = server.openDatabase();
    EXPECT_EQ(server::Schema::version(database), server::Schema::kVersion);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerAccountKey, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
