// Rate limits per account and per address on codes and logins.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace server_test {
namespace {

// Each test here runs once per database engine, passed in through GetParam(). Most of them move
// the harness's clock by hand, so windows of an hour pass without waiting and the minutes named in
// a refusal are exact.
class ServerRateLimit : public EngineTest {};

std::string address(int i) { return "player" + std::to_string(i) + "@example.com"; }

TEST_P(ServerRateLimit, FiveCodesPerAccountPerHour) {
    ServerHarness server(GetParam());
    // The codes go out at 0, 60, 120, 180 and 240 seconds, and the clock stands at 300 afterwards.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(isSuccess(server.get("getCode", "?account=busy@example.com"))) << i;
        server.clock().advance(60);
    }
    // The oldest code leaves the window at 3600 seconds, which is 3300 seconds or 55 minutes away.
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=busy@example.com"), "try again in 55 minutes"));
    // Writing the address in capitals must not open a second allowance, so accounts are counted
    // without regard to case.
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=BUSY@example.com"), "try again in"));
    EXPECT_EQ(server.outboxCount(), 5u);
    // Other accounts are not held back.
    EXPECT_TRUE(isSuccess(server.get("getCode", "?account=calm@example.com")));
    // The window slides: the first code leaves it after an hour.
    server.clock().advance(3600 - 5 * 60);
    // The clock is now at exactly 3600, so the code sent at 0 no longer counts and one place is
    // free.
    EXPECT_TRUE(isSuccess(server.get("getCode", "?account=busy@example.com")));
    // That place is used again, and the next to fall out is the code sent at 60, one minute from
    // now.
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=busy@example.com"), "try again in 1 minute"));
}

TEST_P(ServerRateLimit, ResetCodesCountAgainstTheSameLimit) {
    ServerHarness server(GetParam());
    server.registerAccount("reset@example.com");  // its registration code was the first of five
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(isSuccess(server.postForm("retrievePassword", "email=reset@example.com&userId="))) << i;
    // One registration code and four reset codes make five, so this sixth request is over the
    // limit although it is only the fifth reset.
    EXPECT_TRUE(isRefusal(server.postForm("retrievePassword", "email=reset@example.com&userId="), "try again in"));
}

TEST_P(ServerRateLimit, TwentyCodesPerAddressPerHour) {
    ServerHarness server(GetParam());
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(isSuccess(server.get("getCode", "?account=" + address(i)))) << i;
    // Account number 20 has never asked for a code, so only the count for the client's network
    // address can refuse it.
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=" + address(20)), "try again in"));
    EXPECT_EQ(server.outboxCount(), 20u);
}

TEST_P(ServerRateLimit, TenFailedLoginsLockTheAccountForAWhile) {
    ServerHarness server(GetParam());
    server.registerAccount("locked@example.com");
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(isRefusal(server.login("locked@example.com", "wrong" + std::to_string(i)), "wrong account")) << i;
    // The right password is refused as well, otherwise someone guessing could still learn when a
    // guess was correct. The clock has not moved since the failures, so the full 15 minutes are
    // left.
    EXPECT_TRUE(isRefusal(server.login("locked@example.com", "secret"), "try again in 15 minutes"));
    EXPECT_TRUE(isRefusal(server.login("Locked@Example.com", "secret"), "try again in"));
    server.clock().advance(15 * 60);
    EXPECT_TRUE(isSuccess(server.login("locked@example.com", "secret")));
    // Successful logins do not count.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(isSuccess(server.login("locked@example.com", "secret"))) << i;
}

TEST_P(ServerRateLimit, SixtyLoginsPerAddressPerMinute) {
    ServerHarness server(GetParam());
    server.registerAccount("many@example.com");
    // All 60 succeed, so this limit counts every login, unlike the one per account, which counts
    // failures.
    for (int i = 0; i < 60; ++i) EXPECT_TRUE(isSuccess(server.login("many@example.com", "secret"))) << i;
    EXPECT_TRUE(isRefusal(server.login("many@example.com", "secret"), "try again in 1 minute"));
    server.clock().advance(60);
    EXPECT_TRUE(isSuccess(server.login("many@example.com", "secret")));
}

// Counts the replies that contain the given text. Parallel replies come in no useful order, so the
// tests compare totals.
int countContaining(const std::vector<std::string>& replies, const std::string& part) {
    return static_cast<int>(
        std::count_if(replies.begin(), replies.end(), [&](const std::string& r) { return r.find(part) != std::string::npos; }));
}

TEST_P(ServerRateLimit, ParallelWrongPasswordsAreCountedBeforeTheHash) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    // A default RateLimit sets no limit. Without it the 200 logins from one address would hit the
    // 60 per minute first and hide the account lock tested here.
    settings.loginsPerAddress = server::RateLimit{};
    ServerHarness server(settings);
    server.registerAccount("target@example.com");
    std::vector<std::string> replies = server.inParallel(200, 40, [](httplib::Client& client, int i) {
        return client.Post("/api/client/v1/user/login", ServerHarness::appIdHeader(),
                           loginBody("target@example.com", "wrong" + std::to_string(i)), "application/json");
    });
    int checked = countContaining(replies, "wrong account or password");
    int limited = countContaining(replies, "too many attempts");
    // Exactly ten, even when many requests arrive together. If a try were counted only after the
    // slow password hash, others could pass the check in the meantime and the number would be
    // higher.
    EXPECT_EQ(checked, 10) << "passwords checked of 200 sent at once";
    // Every reply must be one of the two refusals, so an error or a lost reply shows up as a
    // smaller sum.
    EXPECT_EQ(checked + limited, 200) << replies.front();
    EXPECT_TRUE(isRefusal(server.login("target@example.com", "secret"), "try again in 15 minutes"));
    server.clock().advance(15 * 60);
    EXPECT_TRUE(isSuccess(server.login("target@example.com", "secret")));
}

TEST_P(ServerRateLimit, ParallelCodeRequestsHoldTheirLimits) {
    ServerHarness server(GetParam());
    std::vector<std::string> oneAccount = server.inParallel(100, 25, [](httplib::Client& client, int) {
        return client.Get("/api/client/v1/user/getCode?account=wanted@example.com", ServerHarness::appIdHeader());
    });
    EXPECT_EQ(countContaining(oneAccount, "code sent"), 5);
    EXPECT_EQ(countContaining(oneAccount, "too many attempts"), 95);
    std::vector<std::string> manyAccounts = server.inParallel(200, 40, [](httplib::Client& client, int i) {
        return client.Get(("/api/client/v1/user/getCode?account=" + address(i)).c_str(), ServerHarness::appIdHeader());
    });
    // The address may get 20 codes an hour and the first batch used 5, so 15 of these 200
    // different accounts succeed.
    EXPECT_EQ(countContaining(manyAccounts, "code sent"), 20 - 5) << "the address had sent 5 codes already";
    // The lambda runs only if the check fails, and lists the replies that are neither a success
    // nor a limit.
    EXPECT_EQ(countContaining(manyAccounts, "too many attempts"), 200 - 15) << [&] {
        std::string others;
        for (const std::string& r : manyAccounts)
            if (r.find("too many attempts") == std::string::npos && r.find("code sent") == std::string::npos) others += r + "\n";
        return others;
    }();
    EXPECT_EQ(server.outboxCount(), 20u);
}

TEST_P(ServerRateLimit, AskingAboutAddressesIsLimitedLikeSendingCodes) {
    ServerHarness server(GetParam());
    server.registerAccount("known@example.com");  // one code of the address's 20
    std::vector<std::string> registered = server.inParallel(100, 25, [](httplib::Client& client, int) {
        return client.Get("/api/client/v1/user/getCode?account=known@example.com", ServerHarness::appIdHeader());
    });
    // Requests answered "already registered" use up the allowance too: one code sent at
    // registration plus four such answers make five.
    EXPECT_EQ(countContaining(registered, "already registered"), 4) << "the account's 5 codes per hour, less the one sent";
    std::vector<std::string> unknown = server.inParallel(100, 25, [](httplib::Client& client, int i) {
        return client.Post("/api/client/v1/user/retrievePassword", ServerHarness::appIdHeader(),
                           "email=" + address(i) + "&userId=", "application/x-www-form-urlencoded");
    });
    // The 15 left also show that the 96 requests refused for the account did not count against the
    // address.
    EXPECT_EQ(countContaining(unknown, "no account with this e-mail address"), 20 - 5)
        << "the address's 20 per hour, less the 5 asked before";
    // Of the first 100 requests 4 were answered and 96 limited. Of the second 100, 15 were
    // answered and 85 limited.
    EXPECT_EQ(countContaining(registered, "too many attempts") + countContaining(unknown, "too many attempts"),
              96 + 85);
}

TEST_P(ServerRateLimit, LimitsAreSettings) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    // One code per 60 seconds, so the second request at the same moment is told to wait one
    // minute.
    settings.codesPerAccount = server::RateLimit{1, 60};
    settings.loginsPerAddress = server::RateLimit{};
    ServerHarness server(settings);
    EXPECT_TRUE(isSuccess(server.get("getCode", "?account=one@example.com")));
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=one@example.com"), "try again in 1 minute"));
    server.registerAccount("free@example.com");
    // 70 logins pass the usual 60 per minute, which shows that the default RateLimit switched this
    // limit off.
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(isSuccess(server.login("free@example.com", "secret"))) << i;
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerRateLimit, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
