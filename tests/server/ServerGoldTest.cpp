// account, consumeGold and addGold: tokens, bounds, and no overspending under concurrency.

#include "tests/server/ServerHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace server_test {
namespace {

// Each TEST_P below runs once per database engine. GetParam() goes to the harness, which sets up
// new storage for it, so accounts and balances do not carry over from one test to the next.
class ServerGold : public EngineTest {};

TEST_P(ServerGold, SpendAndCreditChangeTheBalance) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("gold@example.com");
    EXPECT_EQ(server.balance(who), 0);

    Json added = server.postJson("addGold", goldBody(200, who.userId), ServerHarness::withToken(who.token));
    // Asserted, not just expected, because the next line indexes into the result, which only a
    // successful reply is known to hold.
    ASSERT_TRUE(isSuccess(added));
    EXPECT_EQ(added["result"]["gold"], 200);
    Json spent = server.postJson("consumeGold", goldBody(50, who.userId), ServerHarness::withToken(who.token));
    ASSERT_TRUE(isSuccess(spent));
    // The reply carries the balance after the change, not the amount: 0 + 200 = 200, then 200 - 50
    // = 150. The account request and the login below must report the same 150.
    EXPECT_EQ(spent["result"]["gold"], 150);
    EXPECT_EQ(server.balance(who), 150);
    EXPECT_TRUE(isSuccess(server.login("gold@example.com", "secret")));
    EXPECT_EQ(server.login("gold@example.com", "secret")["result"]["gold"], 150);
}

TEST_P(ServerGold, ConsumeNeverGoesBelowZero) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("poor@example.com");
    // One below the price of 50 tried next, so a comparison that is off by one would let the spend
    // through.
    server.setGold(who, 49);
    EXPECT_TRUE(isRefusal(server.postJson("consumeGold", goldBody(50, who.userId), ServerHarness::withToken(who.token)),
                          "not enough gold"));
    // A refused spend takes nothing, not even the part that was there.
    EXPECT_EQ(server.balance(who), 49);
    // Spending exactly the whole balance is allowed: 49 - 49 = 0. At 0 even a spend of 1 is
    // refused.
    Json all = server.postJson("consumeGold", goldBody(49, who.userId), ServerHarness::withToken(who.token));
    ASSERT_TRUE(isSuccess(all));
    EXPECT_EQ(all["result"]["gold"], 0);
    EXPECT_TRUE(isRefusal(server.postJson("consumeGold", goldBody(1, who.userId), ServerHarness::withToken(who.token)),
                          "not enough gold"));
}

TEST_P(ServerGold, AmountsArePositiveAndBounded) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("bounds@example.com");
    // Enough to pay for 100001, so the refusal of that spend can only come from the bound on the
    // amount and not from a lack of gold.
    server.setGold(who, 500000);
    for (const char* name : {"addGold", "consumeGold"}) {
        // 0 and 100001 lie just outside the allowed range. 4000000000 does not fit a signed 32-bit
        // integer and would turn negative if it were cut down to one.
        for (long long amount : {0LL, -1LL, -50LL, 100001LL, 4000000000LL}) {
            EXPECT_TRUE(isRefusal(server.postJson(name, goldBody(amount, who.userId), ServerHarness::withToken(who.token)),
                                  "between 1 and 100000"))
                << name << " " << amount;
        }
    }
    // Ten refused requests, five amounts for each of the two calls, must have left the balance
    // alone.
    EXPECT_EQ(server.balance(who), 500000);
    EXPECT_TRUE(isSuccess(server.postJson("addGold", goldBody(4500, who.userId), ServerHarness::withToken(who.token))));
    EXPECT_TRUE(
        isSuccess(server.postJson("consumeGold", goldBody(4500, who.userId), ServerHarness::withToken(who.token))));
    EXPECT_EQ(server.balance(who), 500000);
}

TEST_P(ServerGold, ACreditIsAtMostTheLargestGoldPackAndRefusalsAreLogged) {
    TempFolder logFolder;
    // Declared before the server, so it is destroyed after it and stays in place for the server's
    // whole life.
    test_support::LogCapture log(logFolder.path() / "server.log");
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("pack@example.com");
    // 4501 is one above the limit. 100000 is the top of the general range for amounts, so it
    // passes that check and has to be stopped by the tighter one for credits.
    for (long long amount : {4501LL, 100000LL})
        EXPECT_TRUE(isRefusal(server.postJson("addGold", goldBody(amount, who.userId), ServerHarness::withToken(who.token)),
                              "at most 4500 gold"))
            << amount;
    EXPECT_EQ(server.balance(who), 0);
    EXPECT_TRUE(isSuccess(server.postJson("addGold", goldBody(4500, who.userId), ServerHarness::withToken(who.token))));
    // The limit holds for a single credit, not for their sum: 4500 + 300 = 4800 is reached in two
    // steps.
    EXPECT_TRUE(isSuccess(server.postJson("addGold", goldBody(300, who.userId), ServerHarness::withToken(who.token))));
    EXPECT_EQ(server.balance(who), 4800);
    // An exact count, so a refusal that is logged twice fails as well as one that is not logged.
    EXPECT_EQ(log.count("refused a credit of 100000 gold to account " + who.userId), 1) << log.text();
    EXPECT_EQ(log.count("refused a credit of 4501 gold"), 1);
}

TEST_P(ServerGold, CreditsPerAccountStayWithinWhatPlayCanEarnEvenInParallel) {
    TempFolder logFolder;
    test_support::LogCapture log(logFolder.path() / "server.log");
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("minter@example.com");
    Registered other = server.registerAccount("honest@example.com");
    // 200 rewards of 300 at once against 20000 gold per hour: 66 fit.
    std::vector<std::string> replies = server.inParallel(200, 40, [&](httplib::Client& client, int) {
        return client.Post("/api/client/v1/user/addGold", ServerHarness::withToken(who.token), goldBody(300, who.userId),
                           "application/json");
    });
    // Searches the raw reply texts. A request that failed gives a text starting with "no reply",
    // which matches neither search below, so the two counts would then fall short of 200.
    auto count = [&](const std::string& part) {
        return std::count_if(replies.begin(), replies.end(), [&](const std::string& r) { return r.find(part) != std::string::npos; });
    };
    // 66 * 300 = 19800 stays within 20000, and a 67th credit would make 20100. If the check and
    // the credit were not one step, parallel requests could pass on the same old total and more
    // than 66 would succeed.
    EXPECT_EQ(count("\"success\""), 66);
    // The remaining 200 - 66 requests. All of them name the full hour because the harness clock is
    // not advanced until further down.
    EXPECT_EQ(count("as much gold as play can earn for now, please try again in 60 minutes"), 134) << replies.back();
    EXPECT_EQ(server.balance(who), 66 * 300);
    EXPECT_EQ(log.count("refused a credit of 300 gold to account " + who.userId), 134);
    // Other accounts keep their own allowance; the window slides.
    EXPECT_TRUE(isSuccess(server.postJson("addGold", goldBody(300, other.userId), ServerHarness::withToken(other.token))));
    // An hour later the 19800 no longer count. If they did, the next credit would bring the total
    // to 24300 and be refused.
    server.clock().advance(3600);
    EXPECT_TRUE(isSuccess(server.postJson("addGold", goldBody(4500, who.userId), ServerHarness::withToken(who.token))));
}

TEST_P(ServerGold, TheBalanceStaysWithin32Bits) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("rich@example.com");
    // Written straight to the database, as credits of at most 4500 would not get near this value.
    // Adding 11 would give 2147483648, one too many for a signed 32-bit integer, while adding 10
    // lands exactly on the largest.
    server.setGold(who, 2147483647LL - 10);
    EXPECT_TRUE(isRefusal(server.postJson("addGold", goldBody(11, who.userId), ServerHarness::withToken(who.token)),
                          "cannot go above 2147483647"));
    Json top = server.postJson("addGold", goldBody(10, who.userId), ServerHarness::withToken(who.token));
    ASSERT_TRUE(isSuccess(top));
    EXPECT_EQ(top["result"]["gold"], 2147483647LL);
}

TEST_P(ServerGold, EveryGoldRequestNeedsATokenOfThatUser) {
    ServerHarness server(GetParam());
    Registered alice = server.registerAccount("alice@example.com");
    Registered bob = server.registerAccount("bob@example.com");
    // Both accounts can afford the 50 tried below, so a request that slipped past the token check
    // would succeed and show up in a balance.
    server.setGold(alice, 1000);
    server.setGold(bob, 1000);

    std::string unknownToken(64, 'a');
    struct Case {
        const char* what;
        httplib::Headers headers;
        const char* message;
    };
    // The messages fall into three groups: no token at all, a header that leads to no session, and
    // a valid session of a different user. The last one shows that a good token alone is not
    // enough: it has to match the user id in the request.
    const Case cases[] = {
        {"no header", ServerHarness::appIdHeader(), "please log in first"},
        {"empty header", {{"appId", kAppId}, {"Authorization", ""}}, "please log in first"},
        {"other scheme", {{"appId", kAppId}, {"Authorization", "Basic " + alice.token}}, "session has ended"},
        {"token alone", {{"appId", kAppId}, {"Authorization", alice.token}}, "session has ended"},
        {"short token", ServerHarness::withToken(alice.token.substr(1)), "session has ended"},
        {"unknown token", ServerHarness::withToken(unknownToken), "session has ended"},
        {"upper-case token", ServerHarness::withToken(std::string(64, 'A')), "session has ended"},
        {"another user's token", ServerHarness::withToken(bob.token), "belongs to another account"},
    };
    for (const Case& c : cases) {
        // Each case goes to all three requests, since a check missing from one of them would not
        // show in the others.
        EXPECT_TRUE(isRefusal(server.get("account", "?userId=" + alice.userId, c.headers), c.message)) << c.what;
        EXPECT_TRUE(isRefusal(server.postJson("consumeGold", goldBody(50, alice.userId), c.headers), c.message)) << c.what;
        EXPECT_TRUE(isRefusal(server.postJson("addGold", goldBody(50, alice.userId), c.headers), c.message)) << c.what;
    }
    EXPECT_EQ(server.balance(alice), 1000);
    EXPECT_EQ(server.balance(bob), 1000);
    // The scheme name is not case-sensitive.
    EXPECT_TRUE(isSuccess(server.get("account", "?userId=" + alice.userId,
                                     {{"appId", kAppId}, {"Authorization", "bearer " + alice.token}})));
}

TEST_P(ServerGold, ConcurrentSpendsNeverOverspend) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("race@example.com");
    server.setGold(who, 1000);
    constexpr int kThreads = 16;
    constexpr int kRequestsEach = 8;  // 128 spends of 30 against 1000 gold: 33 fit
    // Each request raises exactly one of these, so together they come to 16 * 8 = 128. Anything
    // that is neither a success nor the expected refusal lands in `other` and fails the test.
    std::atomic<int> spent{0}, refused{0}, other{0};
    std::mutex otherMutex;
    std::string firstOther;  // what the first unexpected outcome was, for the failure message
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // One client per thread, so the requests travel on separate connections and really
            // overlap at the server.
            auto client = server.newClient();
            for (int i = 0; i < kRequestsEach; ++i) {
                auto result = client->Post("/api/client/v1/user/consumeGold", ServerHarness::withToken(who.token),
                                           goldBody(30, who.userId), "application/json");
                std::optional<Json> reply = result ? platform::parseJson(result->body) : std::nullopt;
                if (reply && isSuccess(*reply)) ++spent;
                else if (reply && isRefusal(*reply, "not enough gold")) ++refused;
                else {
                    ++other;
                    // The counters are atomic but the string is not, so writing it needs the lock.
                    // It is read without one only after all threads have been joined.
                    std::lock_guard lock(otherMutex);
                    if (firstOther.empty())
                        firstOther = result ? "reply: " + result->body : "no reply: " + httplib::to_string(result.error());
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(other.load(), 0) << firstOther;
    // 33 * 30 = 990 leaves 10, too little for another 30, so the other 95 requests must be
    // refused.
    EXPECT_EQ(spent.load(), 33);
    EXPECT_EQ(refused.load(), kThreads * kRequestsEach - 33);
    EXPECT_EQ(server.balance(who), 10);
}

TEST_P(ServerGold, ConcurrentCreditsAndSpendsAddUp) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("mixed@example.com");
    server.setGold(who, 100);
    std::atomic<int> spends{0}, credits{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([&, t] {
            auto client = server.newClient();
            const char* path = t % 2 ? "/api/client/v1/user/consumeGold" : "/api/client/v1/user/addGold";
            for (int i = 0; i < 10; ++i) {
                auto result = client->Post(path, ServerHarness::withToken(who.token), goldBody(7, who.userId),
                                           "application/json");
                // The conditional picks one of the two atomics itself, not a copy, so the
                // increment reaches the shared counter.
                if (result && result->body.find("\"success\"") != std::string::npos) ++(t % 2 ? spends : credits);
            }
        });
    for (std::thread& thread : threads) thread.join();
    // No credit may be lost: 60 * 7 = 420 gold is far below the hourly allowance.
    EXPECT_EQ(credits.load(), 60);
    // Spends can be refused when they run ahead of the credits, so their number is not fixed and
    // the balance is worked out from those that succeeded. With 50 of them it would be 100 + 420 -
    // 350 = 170.
    EXPECT_EQ(server.balance(who), 100 + 7 * credits.load() - 7 * spends.load());
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerGold, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
