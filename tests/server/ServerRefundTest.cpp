// refundGold: gives back what one spend of the same account took, once per spend; a refund
// sent again gets its first answer, also when copies arrive at once; refunds of what is not
// this account's spend are refused and change nothing.

#include "tests/server/ServerHarness.h"

#include "server/database/AccountStore.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

// Refunds are tested through the server's own requests, on both database engines. Each test
// registers an account, sets its gold directly, spends with consumeGold under an operation id, and
// then sends refundGold with an id of its own and the spend's id in refundOf. Spends, credits and
// refunds of one account share one set of operation ids, which is why several checks reuse an id
// on purpose. Balances are read back afterwards, so a reply that looks right but credits twice
// still fails.
class ServerRefund : public EngineTest {};

TEST_P(ServerRefund, ASpendIsGivenBackOnceEvenWhereAddGoldIsOff) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    // A refund raises the balance as addGold does, so this shows that the switch for addGold
    // leaves refunds working.
    settings.allowAddGold = false;
    ServerHarness server(settings);
    Registered who = server.registerAccount("refund@example.com");
    server.setGold(who, 500);
    const auto token = ServerHarness::withToken(who.token);
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(120, who.userId, "hint-1"), token)));
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(30, who.userId, "undo-1"), token)));

    Json refunded = server.postJson("refundGold", refundBody(who.userId, "back-1", "hint-1"), token);
    ASSERT_TRUE(isSuccess(refunded));
    // 500 - 120 - 30 leaves 350, and the 120 of hint-1 makes 470. Comparing the dumped text also
    // pins that the result holds gold and nothing else.
    EXPECT_EQ(refunded["result"].dump(), "{\"gold\":470}");
    // Sent again (a lost reply), after another change: the first answer, nothing credited.
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(10, who.userId, "undo-2"), token)));
    // The balance is 460 by now, so an answer worked out afresh could not say 470. Equal dumps
    // show that the whole first reply is repeated.
    EXPECT_EQ(server.postJson("refundGold", refundBody(who.userId, "back-1", "hint-1"), token).dump(), refunded.dump());
    // Another refund of the same spend, and the id of the refund for another spend.
    EXPECT_TRUE(isRefusal(server.postJson("refundGold", refundBody(who.userId, "back-2", "hint-1"), token),
                          "this spend was already refunded"));
    // undo-1 was not refunded yet, so the refusal can only come from back-1 being tied to hint-1.
    // An id counts as a repeat only for the same spend.
    EXPECT_TRUE(isRefusal(server.postJson("refundGold", refundBody(who.userId, "back-1", "undo-1"), token),
                          "already used for another gold change"));
    // 470 less the 10 of undo-2; neither the repeat nor the two refused refunds moved it.
    EXPECT_EQ(server.balance(who), 460);
    // The spend's own id still answers as the spend did.
    EXPECT_EQ(server.postJson("consumeGold", goldBody(120, who.userId, "hint-1"), token)["result"]["gold"], 380);
    // The repeated consumeGold answered 380, which is 500 - 120 from its first run, and took
    // nothing although its spend has been refunded since.
    EXPECT_EQ(server.balance(who), 460);
}

TEST_P(ServerRefund, WhatIsNotThisAccountsSpendIsRefusedAndChangesNothing) {
    ServerHarness server(GetParam());
    Registered alice = server.registerAccount("alice@example.com");
    Registered bob = server.registerAccount("bob@example.com");
    server.setGold(alice, 1000);
    server.setGold(bob, 1000);
    const auto token = ServerHarness::withToken(alice.token);
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(100, bob.userId, "bobs-spend"),
                                          ServerHarness::withToken(bob.token))));
    // This credit and the refund below give alice two gold changes that exist under her account
    // but are not spends.
    ASSERT_TRUE(isSuccess(server.postJson("addGold", goldBody(50, alice.userId, "a-credit"), token)));
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(200, alice.userId, "a-spend"), token)));
    ASSERT_TRUE(isSuccess(server.postJson("refundGold", refundBody(alice.userId, "a-refund", "a-spend"), token)));
    // 1000 + 50 - 200 + 200 makes 1050.
    const std::int64_t aliceBefore = server.balance(alice);

    struct Case {
        const char* what;
        std::string body;
        httplib::Headers headers;
        const char* message;
    };
    const std::string id = alice.userId;
    // a-spend is refunded already, yet the cases that reuse a-spend or a-credit as the refund's id
    // expect a refusal about the id, so the id is judged before the state of the spend. Bob's
    // spend is answered to alice as an unknown one.
    const Case cases[] = {
        {"unknown spend", refundBody(id, "r1", "never-sent"), token, "no gold change with the id in \"refundOf\""},
        {"another account's spend", refundBody(id, "r1", "bobs-spend"), token, "no gold change with the id"},
        {"a credit", refundBody(id, "r1", "a-credit"), token, "only a spend (consumeGold) can be refunded"},
        {"a refund", refundBody(id, "r1", "a-refund"), token, "only a spend (consumeGold) can be refunded"},
        {"the spend's own id", refundBody(id, "a-spend", "a-spend"), token, "an operation id of its own"},
        {"an id of the spend", refundBody(id, "a-credit", "a-spend"), token, "already used for another gold change"},
        {"bad id", refundBody(id, "r 1", "a-spend"), token, "\"operationId\" is not an operation id"},
        {"bad spend id", refundBody(id, "r1", std::string(65, 'x')), token, "\"refundOf\" is not an operation id"},
        {"no id", "{" + jsonText("userId", id) + "," + jsonText("refundOf", "a-spend") + "}", token, "operationId"},
        {"no spend id", "{" + jsonText("userId", id) + "," + jsonText("operationId", "r1") + "}", token, "refundOf"},
        {"a number", "{" + jsonText("userId", id) + ",\"operationId\":\"r1\",\"refundOf\":7}", token, "refundOf"},
        {"bob's spend with bob's id", refundBody(bob.userId, "r1", "bobs-spend"), token, "belongs to another account"},
        {"no token", refundBody(id, "r1", "a-spend"), ServerHarness::appIdHeader(), "log in"},
    };
    // The cases share one server and mostly the id r1. That works because a refused refund leaves
    // its id free for the next request.
    for (const Case& c : cases)
        EXPECT_TRUE(isRefusal(server.postJson("refundGold", c.body, c.headers), c.message)) << c.what;
    EXPECT_EQ(server.balance(alice), aliceBefore);
    EXPECT_EQ(server.balance(bob), 900);
}

TEST_P(ServerRefund, ARefusedRefundIsNotKeptSoItsIdMaySucceedLater) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("later@example.com");
    const auto token = ServerHarness::withToken(who.token);
    server.setGold(who, 100);
    // Spends the whole balance, so the account stands at 0 and 100 is owed back by a refund.
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(100, who.userId, "skin-3"), token)));
    // A balance at the most a balance holds takes no refund; the refund waits and is sent again.
    server.setGold(who, server::AccountStore::kMaxGold);
    // The 100 would lift the balance over the maximum. The refund is refused as a whole, not cut
    // down to what fits.
    EXPECT_TRUE(isRefusal(server.postJson("refundGold", refundBody(who.userId, "back", "skin-3"), token),
                          "cannot go above"));
    // Makes room again; the same id and spend must now be accepted, giving 0 + 100.
    server.setGold(who, 0);
    Json refunded = server.postJson("refundGold", refundBody(who.userId, "back", "skin-3"), token);
    ASSERT_TRUE(isSuccess(refunded));
    EXPECT_EQ(refunded["result"]["gold"], 100);
}

TEST_P(ServerRefund, CopiesAndRivalRefundsArrivingAtOnceCreditOnce) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("twins@example.com");
    server.setGold(who, 1000);
    const auto token = ServerHarness::withToken(who.token);
    constexpr int kSpends = 4;
    // The amounts are 100, 101, 102 and 103, together 406 of the 1000. As they differ, a wrong
    // final balance hints at which spend was credited wrongly.
    for (int spend = 0; spend < kSpends; ++spend)
        ASSERT_TRUE(isSuccess(
            server.postJson("consumeGold", goldBody(100 + spend, who.userId, "buy-" + std::to_string(spend)), token)));
    // Holds the balance left after the spends, 594, not the sum that was spent.
    const std::int64_t spent = server.balance(who);
    // Per spend: 6 copies of one refund and 2 other refunds of it, all at once.
    constexpr int kPerSpend = 8;
    std::vector<std::string> replies =
        server.inParallel(kSpends * kPerSpend, 24, [&](httplib::Client& client, int i) {
            // Neighbouring requests go to different spends: i = 10 is copy 2 of spend 2 and sends
            // back-2, while i = 26 is copy 6 of spend 2 and sends rival-2-6.
            const int spend = i % kSpends;
            const int copy = i / kSpends;
            const std::string refundId =
                copy < 6 ? "back-" + std::to_string(spend) : "rival-" + std::to_string(spend) + "-" + std::to_string(copy);
            return client.Post("/api/client/v1/user/refundGold", token,
                               refundBody(who.userId, refundId, "buy-" + std::to_string(spend)), "application/json");
        });
    for (int spend = 0; spend < kSpends; ++spend) {
        std::string firstOfCopies;
        int rivalsPaid = 0;
        for (int copy = 0; copy < kPerSpend; ++copy) {
            // Undoes the split above, so replies must be in the order of i: copy 6 of spend 2 is 6
            // * 4 + 2 = 26.
            const std::string& reply = replies[static_cast<std::size_t>(copy * kSpends + spend)];
            if (reply.find("\"success\"") == std::string::npos) {
                // A loser may find the spend refunded or the server busy. Copies can lose too,
                // when a rival came first.
                EXPECT_TRUE(reply.find("already refunded") != std::string::npos || reply.find("busy") != std::string::npos)
                    << reply;
            } else if (copy >= 6) {
                // Each rival has an id of its own, so its success cannot be a repeated answer and
                // means a credit.
                ++rivalsPaid;
            } else if (firstOfCopies.empty()) {
                firstOfCopies = reply;
            } else {
                // Several copies may succeed, but only as the same reply, byte for byte.
                EXPECT_EQ(reply, firstOfCopies) << "spend " << spend;
            }
        }
        // However many copies succeeded, they count as one payment, so either the shared id won or
        // exactly one rival did.
        EXPECT_EQ(rivalsPaid + (firstOfCopies.empty() ? 0 : 1), 1) << "one refund of spend " << spend << " was paid";
    }
    // 594 + 406 brings back the 1000 from the start.
    EXPECT_EQ(server.balance(who), spent + 100 + 101 + 102 + 103);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerRefund, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
