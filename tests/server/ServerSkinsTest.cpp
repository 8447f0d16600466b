// Skins an account owns: bought by a consumeGold that names the skin at its price, brought by
// a device only at the account's first merge, given back with the gold by a refund.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

class ServerSkins : public EngineTest {};

std::string buyBody(const Registered& who, long long gold, const std::string& operationId, const std::string& skin) {
    return "{\"gold\":" + std::to_string(gold) + "," + jsonText("userId", who.userId) + "," +
           jsonText("operationId", operationId) + ",\"skin\":" + skin + "}";
}

std::string buyBody(const Registered& who, const std::string& operationId, int skin) {
    return buyBody(who, 1000, operationId, std::to_string(skin));
}

// An account with `gold` whose first merge brought the skins `skins` (a JSON list).
Registered joinedAccount(ServerHarness& server, const std::string& email, std::int64_t gold,
                         const std::string& skins = "[0]") {
    Registered who = server.registerAccount(email);
    server.setGold(who, gold);
    EXPECT_TRUE(isSuccess(
        server.postJson("syncProgress", syncBody(who, 1, {}, skins, 0), ServerHarness::withToken(who.token))));
    return who;
}

Json progressOf(ServerHarness& server, const Registered& who) {
    Json reply = server.get("progress", "?userId=" + who.userId, ServerHarness::withToken(who.token));
    EXPECT_TRUE(isSuccess(reply));
    return reply["result"];
}

// The first merge of an account is a visitor's progress joining it: its skins are taken. After
// that a device's claims add nothing, and a skin the account does not own is not worn.
TEST_P(ServerSkins, ADevicesSkinsAreTakenAtTheAccountsFirstMergeOnly) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("visitor@example.com");
    const auto token = ServerHarness::withToken(who.token);
    // Requests before the first merge do not count as one.
    ASSERT_TRUE(isSuccess(server.get("progress", "?userId=" + who.userId, token)));
    ASSERT_TRUE(isSuccess(server.postJson("reportWin",
                                          "{" + jsonText("userId", who.userId) +
                                              ",\"level\":0,\"attempt\":\"w1\",\"moves\":\"L\"}",
                                          token)));

    Json joined = server.postJson("syncProgress", syncBody(who, 2, {1}, "[0,2]", 2), token);
    ASSERT_TRUE(isSuccess(joined));
    EXPECT_EQ(joined["result"]["skins"], Json::parse("[0,2]")) << "the visitor's skins join the account";
    EXPECT_EQ(joined["result"]["skin"], 2);

    Json claimed = server.postJson("syncProgress", syncBody(who, 2, {1}, "[0,1,2]", 1), token);
    ASSERT_TRUE(isSuccess(claimed));
    EXPECT_EQ(claimed["result"]["skins"], Json::parse("[0,2]")) << "skin 1 was never paid for";
    EXPECT_EQ(claimed["result"]["skin"], 2) << "nor is it worn";
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0,2]"));

    // Another account's first merge takes its own device's skins.
    Registered other = server.registerAccount("second@example.com");
    Json otherJoined =
        server.postJson("syncProgress", syncBody(other, 1, {}, "[0,1]", 1), ServerHarness::withToken(other.token));
    EXPECT_EQ(otherJoined["result"]["skins"], Json::parse("[0,1]"));
}

// A skin bought on one device is the account's: another device's merge answers it, and that
// device may wear it without paying again.
TEST_P(ServerSkins, ASkinBoughtByNameIsOwnedOnEveryDevice) {
    ServerHarness server(GetParam());
    Registered who = joinedAccount(server, "buyer@example.com", 2500);
    const auto token = ServerHarness::withToken(who.token);

    Json bought = server.postJson("consumeGold", buyBody(who, "buy-1", 1), token);
    ASSERT_TRUE(isSuccess(bought));
    EXPECT_EQ(bought["result"].dump(), "{\"gold\":1500}");
    // Sent again (a lost reply): its first answer, nothing more taken; the same id for another
    // skin is another change.
    EXPECT_EQ(server.postJson("consumeGold", buyBody(who, "buy-1", 1), token).dump(), bought.dump());
    EXPECT_TRUE(isRefusal(server.postJson("consumeGold", buyBody(who, "buy-1", 2), token),
                          "already used for another gold change"));
    EXPECT_EQ(server.balance(who), 1500);

    Json second = server.postJson("syncProgress", syncBody(who, 1, {}, "[0]", 1), token);
    ASSERT_TRUE(isSuccess(second));
    EXPECT_EQ(second["result"]["skins"], Json::parse("[0,1]"));
    EXPECT_EQ(second["result"]["skin"], 1);
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0,1]"));
}

// What the shop does not sell at that price, or the account owns already, is refused and
// takes no gold.
TEST_P(ServerSkins, AWrongPriceAnUnsoldSkinOrAnOwnedOneIsRefused) {
    ServerHarness server(GetParam());
    Registered who = joinedAccount(server, "shopper@example.com", 5000, "[0,1]");
    const auto token = ServerHarness::withToken(who.token);
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", buyBody(who, "buy-2", 2), token)));
    const std::int64_t balance = server.balance(who);

    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    const Case cases[] = {
        {"below the price", buyBody(who, 999, "r1", "2"), "skin 2 costs 1000 gold, not 999"},
        {"above the price", buyBody(who, 1001, "r1", "1"), "skin 1 costs 1000 gold, not 1001"},
        {"a skin the shop does not sell", buyBody(who, 1000, "r1", "3"), "\"skin\" must be a skin number from 0 to 2"},
        {"a negative number", buyBody(who, 1000, "r1", "-1"), "\"skin\" must be a skin number"},
        {"a text", buyBody(who, 1000, "r1", "\"1\""), "\"skin\" must be a whole number"},
        {"everyone's first skin", buyBody(who, "r1", 0), "this account owns skin 0 already"},
        {"brought by the first merge", buyBody(who, "r1", 1), "this account owns skin 1 already"},
        {"bought before", buyBody(who, "r1", 2), "this account owns skin 2 already"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(isRefusal(server.postJson("consumeGold", c.body, token), c.message)) << c.what;
    EXPECT_EQ(server.balance(who), balance);
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0,1,2]"));
    // A refusal is not kept: the id buys something else later.
    EXPECT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(50, who.userId, "r1"), token)));
}

// Several purchases of one skin at once under different ids (two devices, say): one is paid.
TEST_P(ServerSkins, RivalPurchasesOfOneSkinAtOnceSellItOnce) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("rivals@example.com");
    server.setGold(who, 8000);
    constexpr int kRivals = 8;
    std::vector<std::string> replies = server.inParallel(kRivals, kRivals, [&](httplib::Client& client, int i) {
        return client.Post("/api/client/v1/user/consumeGold", ServerHarness::withToken(who.token),
                           buyBody(who, "rival-" + std::to_string(i), 1), "application/json");
    });
    int sold = 0;
    for (const std::string& reply : replies) {
        if (reply.find("\"success\"") != std::string::npos) ++sold;
        else EXPECT_NE(reply.find("owns skin 1 already"), std::string::npos) << reply;
    }
    EXPECT_EQ(sold, 1);
    EXPECT_EQ(server.balance(who), 7000);
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0,1]"));
}

// A refund of a skin's purchase gives the gold back and takes the skin; worn, the first skin
// is worn again. The skin may then be bought again.
TEST_P(ServerSkins, ARefundTakesTheSkinBack) {
    ServerHarness server(GetParam());
    Registered who = joinedAccount(server, "refunded@example.com", 1200);
    const auto token = ServerHarness::withToken(who.token);
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", buyBody(who, "skin-2", 2), token)));
    ASSERT_EQ(server.postJson("syncProgress", syncBody(who, 1, {}, "[0,2]", 2), token)["result"]["skin"], 2);

    Json refunded = server.postJson("refundGold", refundBody(who.userId, "back-2", "skin-2"), token);
    ASSERT_TRUE(isSuccess(refunded));
    EXPECT_EQ(refunded["result"]["gold"], 1200);
    Json progress = progressOf(server, who);
    EXPECT_EQ(progress["skins"], Json::parse("[0]"));
    EXPECT_EQ(progress["skin"], 0);
    // A device that still claims it gets nothing back.
    EXPECT_EQ(server.postJson("syncProgress", syncBody(who, 1, {}, "[0,2]", 2), token)["result"]["skins"],
              Json::parse("[0]"));
    // The refund sent again changes nothing; a new purchase sells the skin again.
    EXPECT_EQ(server.postJson("refundGold", refundBody(who.userId, "back-2", "skin-2"), token).dump(), refunded.dump());
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", buyBody(who, "skin-2b", 2), token)));
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0,2]"));
    EXPECT_EQ(server.balance(who), 200);
}

// A purchase an older game sent without naming the skin, sent again by the updated game with
// the skin named (its answer was lost): the skin becomes the account's, the gold is taken once.
TEST_P(ServerSkins, ASpendSentWithoutItsSkinAndAgainWithItGivesTheSkinOnce) {
    ServerHarness server(GetParam());
    Registered who = joinedAccount(server, "updated@example.com", 2500);
    const auto token = ServerHarness::withToken(who.token);
    Json first = server.postJson("consumeGold", goldBody(1000, who.userId, "old-1"), token);
    ASSERT_TRUE(isSuccess(first));
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0]"));

    EXPECT_EQ(server.postJson("consumeGold", buyBody(who, "old-1", 1), token).dump(), first.dump());
    EXPECT_EQ(server.postJson("consumeGold", buyBody(who, "old-1", 1), token).dump(), first.dump());
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0,1]"));
    EXPECT_EQ(server.balance(who), 1500);
    EXPECT_TRUE(isRefusal(server.postJson("consumeGold", buyBody(who, "old-1", 2), token),
                          "already used for another gold change"));
    // A spend given back buys nothing when sent again.
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(1000, who.userId, "old-2"), token)));
    ASSERT_TRUE(isSuccess(server.postJson("refundGold", refundBody(who.userId, "back-2", "old-2"), token)));
    EXPECT_TRUE(isRefusal(server.postJson("consumeGold", buyBody(who, "old-2", 2), token),
                          "already used for another gold change"));
    EXPECT_EQ(server.balance(who), 1500);
    // A spend of another amount is no skin's.
    ASSERT_TRUE(isSuccess(server.postJson("consumeGold", goldBody(50, who.userId, "undo-1"), token)));
    EXPECT_TRUE(isRefusal(server.postJson("consumeGold", buyBody(who, "undo-1", 2), token),
                          "already used for another gold change"));
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0,1]"));
    // The named purchase given back takes its skin.
    ASSERT_TRUE(isSuccess(server.postJson("refundGold", refundBody(who.userId, "back-1", "old-1"), token)));
    EXPECT_EQ(progressOf(server, who)["skins"], Json::parse("[0]"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerSkins, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
