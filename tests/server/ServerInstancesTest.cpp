// Three servers on one PostgreSQL database, as behind a load balancer: spends never
// overdraw across them, a code sent through one verifies on another, and a limit holds for
// all of them together.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

namespace server_test {
namespace {

// Drives one account through several in-process servers that share a database, so whatever one
// server writes has to be seen by the others. Each test builds the servers and passes accounts,
// codes or sessions from one to another. The two threaded tests sort replies into atomic counters
// for the expected outcomes and a locked list for the rest, join their threads, and then compare
// totals that hold however the requests interleave.
constexpr int kInstances = 3;

// Three servers with data folders of their own on the same database.
class ThreeInstances {
public:
    // The storage settings are fetched once and copied, so the servers share one database; just
    // the data folder differs, from "instance0" to "instance2".
    ThreeInstances() {
        server::ServerSettings shared = storage_.settings();
        for (int i = 0; i < kInstances; ++i) {
            server::ServerSettings settings = shared;
            settings.dataDir = storage_.folder() / ("instance" + std::to_string(i));
            instances_[static_cast<std::size_t>(i)] = std::make_unique<ServerHarness>(settings);
        }
    }
    // The index must lie in 0 .. kInstances-1.
    ServerHarness& operator[](int i) { return *instances_[static_cast<std::size_t>(i)]; }

private:
    // Declared before the servers on purpose: members are destroyed in reverse order, so the
    // servers are gone before the storage removes their database and folders.
    TestStorage storage_{server::DatabaseEngine::Postgres};
    std::array<std::unique_ptr<ServerHarness>, kInstances> instances_;
};

TEST(ServerInstances, ParallelSpendsThroughThreeServersNeverOverdraw) {
    ThreeInstances servers;
    Registered who = servers[0].registerAccount("shared@example.com");
    servers[1].setGold(who, 1000);
    // 33 spends take 990 and leave 10; a 34th would need 1020. The totals below follow from this,
    // whichever threads win.
    constexpr int kSpendsEach = 50;  // 150 spends of 30 against 1000 gold: 33 fit
    std::atomic<int> spent{0}, refused{0};
    std::mutex otherMutex;
    std::vector<std::string> others;
    std::vector<std::thread> threads;
    // Five threads per server, each sending 50 / 5 = 10 spends, make 3 * 5 * 10 = 150 requests.
    // The lambda copies i because the loop changes it while threads run; the other captures are
    // references, valid because the threads are joined before the test returns.
    for (int i = 0; i < kInstances; ++i)
        for (int t = 0; t < 5; ++t)
            threads.emplace_back([&, i] {
                // A client per thread keeps the requests in flight side by side.
                auto client = servers[i].newClient();
                for (int n = 0; n < kSpendsEach / 5; ++n) {
                    auto result = client->Post("/api/client/v1/user/consumeGold", ServerHarness::withToken(who.token),
                                               goldBody(30, who.userId), "application/json");
                    // A failed connection and a body that isn't JSON both end as an empty optional
                    // and land in `others`, so no reply goes uncounted.
                    std::optional<Json> reply = result ? platform::parseJson(result->body) : std::nullopt;
                    if (reply && isSuccess(*reply)) ++spent;
                    else if (reply && isRefusal(*reply, "not enough gold")) ++refused;
                    else {
                        std::lock_guard lock(otherMutex);
                        others.push_back(result ? result->body : httplib::to_string(result.error()));
                    }
                }
            });
    for (std::thread& thread : threads) thread.join();
    // The message operands, others[0] among them, are evaluated only when the check fails, and
    // then the list has an entry.
    EXPECT_TRUE(others.empty()) << others.size() << " unexpected replies, the first: " << others[0];
    EXPECT_EQ(spent.load(), 33);
    EXPECT_EQ(refused.load(), kInstances * kSpendsEach - 33);
    // Reading the balance through each server shows that none of them answers from a stale value
    // of its own.
    for (int i = 0; i < kInstances; ++i) EXPECT_EQ(servers[i].balance(who), 10) << "instance " << i;
}

TEST(ServerInstances, ACodeSentThroughOneServerVerifiesOnAnother) {
    ThreeInstances servers;
    ASSERT_TRUE(isSuccess(servers[0].get("getCode", "?account=roaming@example.com")));
    // Read back through the server that was asked to send it; the registration then goes to a
    // different one.
    std::string code = servers[0].latestCode("roaming@example.com", server::CodePurpose::Register);
    Json registered = servers[1].postJson("register", registerBody("roaming@example.com", code, "secret"));
    ASSERT_TRUE(isSuccess(registered));
    Json login = servers[2].login("roaming@example.com", "secret");
    ASSERT_TRUE(isSuccess(login));
    EXPECT_EQ(login["result"]["userId"], registered["result"]["userId"]);

    // The reset crosses servers too: requested through the third, carried out through the first,
    // and the new password tried on the second.
    ASSERT_TRUE(isSuccess(servers[2].postForm("retrievePassword", "email=roaming@example.com&userId=")));
    std::string reset = servers[2].latestCode("roaming@example.com", server::CodePurpose::Reset);
    EXPECT_TRUE(isSuccess(servers[0].postJson("resetPassword", "{" + jsonText("code", reset) + "," +
                                                                   jsonText("pwd", "new secret") + "," +
                                                                   jsonText("account", "roaming@example.com") + "}")));
    EXPECT_TRUE(isSuccess(servers[1].login("roaming@example.com", "new secret")));
    // The token of one server works on the others.
    Registered who{"roaming@example.com", "new secret", login["result"]["token"], login["result"]["userId"]};
    // The token was issued by the third server before the reset, and the reset ran on the first,
    // which is asked here.
    EXPECT_TRUE(isRefusal(servers[0].get("account", "?userId=" + who.userId, ServerHarness::withToken(who.token)),
                          "session has ended"))
        << "the reset ended the sessions on every server";
}

TEST(ServerInstances, ALoginLimitOfTenHoldsAcrossThreeServers) {
    ThreeInstances servers;
    servers[0].registerAccount("guarded@example.com");
    // One thread per attempt, so the limit is tested while requests race and not one after
    // another.
    constexpr int kAttemptsEach = 10;  // 30 wrong passwords at once, 10 through each server
    std::atomic<int> wrong{0}, held{0};
    std::mutex otherMutex;
    std::vector<std::string> others;
    std::vector<std::thread> threads;
    for (int i = 0; i < kInstances; ++i)
        for (int n = 0; n < kAttemptsEach; ++n)
            threads.emplace_back([&, i, n] {
                auto client = servers[i].newClient();
                // i * 100 + n gives 0-9, 100-109 and 200-209, so no wrong password is sent twice.
                auto result = client->Post("/api/client/v1/user/login", ServerHarness::appIdHeader(),
                                           loginBody("guarded@example.com", "wrong" + std::to_string(i * 100 + n)),
                                           "application/json");
                std::optional<Json> reply = result ? platform::parseJson(result->body) : std::nullopt;
                // "wrong" counts the attempts whose password was judged, "held" those turned away
                // by the limit; 10 and 20 must come out of the 30.
                if (reply && isRefusal(*reply, "wrong account or password")) ++wrong;
                else if (reply && isRefusal(*reply, "try again in")) ++held;
                else {
                    std::lock_guard lock(otherMutex);
                    others.push_back(result ? result->body : httplib::to_string(result.error()));
                }
            });
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(others.empty()) << others.size() << " unexpected replies, the first: " << others[0];
    EXPECT_EQ(wrong.load(), 10) << "passwords checked";
    EXPECT_EQ(held.load(), kInstances * kAttemptsEach - 10);
    // Even the right password is held back now, whichever server is asked.
    for (int i = 0; i < kInstances; ++i)
        EXPECT_TRUE(isRefusal(servers[i].login("guarded@example.com", "secret"), "try again in")) << "instance " << i;
}

}  // namespace
}  // namespace server_test
