// progress, syncProgress, reportWin, reportSkip and records: wins replayed and paid once,
// progress merged across devices, the fewest moves of all players.

#include "tests/server/ServerHarness.h"
#include "tests/support/FileText.h"

#include "tools/levels/Catalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace server_test {
namespace {

// The stored solutions of the catalogue the server was built with, by level index.
const std::vector<std::string>& solutions() {
    // The catalogue is parsed at the first call and kept until the program ends, so the returned
    // reference stays valid. Initialising a local static is thread-safe, which matters because the
    // parallel tests call this from several threads.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> moves;
        for (const leveltool::CatalogueEntry& entry :
             leveltool::parseCatalogue(test_support::readFile(CRATELINE_LEVELS_TEXT)).entries)
            moves.push_back(entry.solution);
        return moves;
    }();
    return all;
}

// Builds the body of reportWin. The level is an index from 0, while the server's messages count
// from 1. The extra text goes in unchanged before the closing brace, so it must begin with a
// comma, as in ",\"steps\":3".
std::string winBody(const Registered& who, int level, const std::string& attempt, const std::string& moves,
                    const std::string& extra = "") {
    return "{" + jsonText("userId", who.userId) + ",\"level\":" + std::to_string(level) + "," +
           jsonText("attempt", attempt) + "," + jsonText("moves", moves) + extra + "}";
}

// The attempt plays the same part as in a win: sending the same one again must not charge or pay
// again.
std::string skipBody(const Registered& who, int level, const std::string& attempt) {
    return "{" + jsonText("userId", who.userId) + ",\"level\":" + std::to_string(level) + "," +
           jsonText("attempt", attempt) + "}";
}

class ServerProgress : public EngineTest {};

TEST_P(ServerProgress, AWinIsReplayedRewardedAndRecordedOnce) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("winner@example.com");
    const std::string moves = solutions()[1];
    const int steps = static_cast<int>(moves.size());
    auto token = ServerHarness::withToken(who.token);

    Json first = server.postJson("reportWin", winBody(who, 1, "a-1", moves), token);
    ASSERT_TRUE(isSuccess(first));
    EXPECT_EQ(first["result"]["reward"], 200);
    EXPECT_EQ(first["result"]["gold"], 200);
    EXPECT_EQ(first["result"]["best"], steps);
    EXPECT_EQ(first["result"]["newBest"], true);
    EXPECT_EQ(first["result"]["fewest"], steps);
    EXPECT_EQ(first["result"]["solvers"], 1);
    // Level 2 (index 1) is not the highest unlocked one: nothing more unlocks.
    EXPECT_EQ(first["result"]["levelCurMax"], 1);

    // The same attempt sent again gets the first reply word for word, as after a lost answer, and
    // pays nothing: the balance stays at 200.
    Json repeat = server.postJson("reportWin", winBody(who, 1, "a-1", moves), token);
    EXPECT_EQ(repeat, first);
    EXPECT_EQ(server.balance(who), 200);

    // A new attempt with the same moves is a new win, but no better than the best. It pays 50,
    // giving 200 + 50 = 250, and the account still counts as one solver.
    Json again = server.postJson("reportWin", winBody(who, 1, "a-2", moves), token);
    ASSERT_TRUE(isSuccess(again));
    EXPECT_EQ(again["result"]["reward"], 50);
    EXPECT_EQ(again["result"]["solvers"], 1);
    EXPECT_EQ(server.balance(who), 250);

    Json progress = server.get("progress", "?userId=" + who.userId, token);
    ASSERT_TRUE(isSuccess(progress));
    EXPECT_EQ(progress["result"]["levelStep"][1], steps);
    EXPECT_EQ(progress["result"]["records"][1]["fewest"], steps);
    EXPECT_EQ(progress["result"]["gold"], 250);
}

TEST_P(ServerProgress, MovesThatDoNotWinTheLevelAreRefused) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("forger@example.com");
    auto token = ServerHarness::withToken(who.token);
    const std::string level2 = solutions()[1];
    struct Case {
        const char* what;
        int level;
        std::string moves;
        const char* refusal;
    };
    // Small letters walk and capitals push. Level 1 is won by "L", so "l" names the right
    // direction but calls the push a walk. Index 100 is one past the last of the 100 levels.
    // Refusals name the level by its number, so index 1 appears as level 2.
    const Case cases[] = {
        {"nothing", 1, "", "do not solve level 2"},
        {"cut short", 1, level2.substr(0, level2.size() - 1), "ends without a win"},
        {"another level's solution", 2, level2, "do not solve level 3"},
        {"a walk written as a push", 0, "l", "do not solve level 1"},
        {"not move letters", 1, "xyz", "is not a move letter"},
        {"moves after the win", 0, solutions()[0] + "r", "never played"},
        {"a level that does not exist", 100, level2, "\"level\" must be"},
        {"a negative level", -1, level2, "\"level\" must be"},
    };
    // Every case uses the attempt "f", and so does the valid win below. That win is accepted,
    // which shows that a refused report does not use up its attempt.
    for (const Case& c : cases)
        EXPECT_TRUE(isRefusal(server.postJson("reportWin", winBody(who, c.level, "f", c.moves), token), c.refusal))
            << c.what;
    EXPECT_EQ(server.balance(who), 0);

    // A claimed step count is ignored: the moves count.
    Json claimed = server.postJson("reportWin", winBody(who, 1, "f", level2, ",\"steps\":3"), token);
    ASSERT_TRUE(isSuccess(claimed));
    EXPECT_EQ(claimed["result"]["best"], static_cast<int>(level2.size()));

    // The moves do win level 1, so only the attempt can be the reason for the refusal.
    for (const char* attempt : {"", "has space", "\\u00e9t\\u00e9"})
        EXPECT_TRUE(isRefusal(server.postJson("reportWin", winBody(who, 0, attempt, solutions()[0]), token),
                              "\"attempt\" must be"))
            << attempt;
    Registered other = server.registerAccount("other@example.com");
    // The body names one account and the token belongs to another. The server must not pay the
    // named account on the strength of someone else's session.
    EXPECT_FALSE(isSuccess(server.postJson("reportWin", winBody(other, 0, "x", solutions()[0]), token)));
    EXPECT_EQ(server.balance(other), 0);
}

TEST_P(ServerProgress, RewardsFollowTheBestAndUnlockTheNextLevel) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("steps@example.com");
    auto token = ServerHarness::withToken(who.token);
    // Level 1: the player stands right of the box; "rl" walks away and back before the push.
    Json slow = server.postJson("reportWin", winBody(who, 0, "s1", "rlrlL"), token);
    ASSERT_TRUE(isSuccess(slow));
    EXPECT_EQ(slow["result"]["reward"], 200);
    EXPECT_EQ(slow["result"]["levelCurMax"], 2);
    Json faster = server.postJson("reportWin", winBody(who, 0, "s2", "rlL"), token);
    EXPECT_EQ(faster["result"]["reward"], 110);  // 100 + 5 x 2 steps saved
    EXPECT_EQ(faster["result"]["best"], 3);
    EXPECT_EQ(faster["result"]["levelCurMax"], 2);
    // Five moves against a best of 3 pay the flat 50 and leave the best alone. The balance is then
    // 200 + 110 + 50 = 360.
    Json slower = server.postJson("reportWin", winBody(who, 0, "s3", "rlrlL"), token);
    EXPECT_EQ(slower["result"]["reward"], 50);
    EXPECT_EQ(slower["result"]["best"], 3);
    EXPECT_EQ(server.balance(who), 360);
}

TEST_P(ServerProgress, TheFewestMovesOfAllPlayersCountEachAccountOnce) {
    ServerHarness server(GetParam());
    Registered a = server.registerAccount("a@example.com");
    Registered b = server.registerAccount("b@example.com");
    ASSERT_TRUE(isSuccess(server.postJson("reportWin", winBody(a, 0, "1", "rlL"), ServerHarness::withToken(a.token))));
    ASSERT_TRUE(isSuccess(server.postJson("reportWin", winBody(a, 0, "2", "rlL"), ServerHarness::withToken(a.token))));
    // The attempt "1" was already used by the other account. Attempts count per account, so this
    // is a new win and not a repeat of that one.
    Json bWin = server.postJson("reportWin", winBody(b, 0, "1", "L"), ServerHarness::withToken(b.token));
    EXPECT_EQ(bWin["result"]["fewest"], 1);
    EXPECT_EQ(bWin["result"]["solvers"], 2);
    Json records = server.get("records", "");
    ASSERT_TRUE(isSuccess(records));
    // Levels that nobody has solved have an entry too, with 0 solvers, so a level's index is also
    // its place in the list.
    ASSERT_EQ(records["result"]["records"].size(), 100u);
    EXPECT_EQ(records["result"]["records"][0]["fewest"], 1);
    EXPECT_EQ(records["result"]["records"][0]["solvers"], 2);
    EXPECT_EQ(records["result"]["records"][1]["solvers"], 0);
    EXPECT_EQ(records.dump().find("@"), std::string::npos) << "no addresses in the records";
}

TEST_P(ServerProgress, AMergedBestDoesNotCountTheAccountAsANewSolver) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("again@example.com");
    auto token = ServerHarness::withToken(who.token);
    ASSERT_TRUE(isSuccess(server.postJson("reportWin", winBody(who, 0, "m1", "rlL"), token)));
    // Another device claims a better best; the account has won this level by a replayed win already.
    ASSERT_TRUE(isSuccess(server.postJson("syncProgress", syncBody(who, 2, {1}, "[0]", 0), token)));
    // The replayed best is 3 moves and the device claimed 1, so this win in one move only equals
    // the merged best. It must still set the level's fewest to 1, and the solver count must stay
    // at 1 because the account won here before.
    Json again = server.postJson("reportWin", winBody(who, 0, "m2", "L"), token);
    ASSERT_TRUE(isSuccess(again));
    EXPECT_EQ(again["result"]["solvers"], 1);
    EXPECT_EQ(again["result"]["fewest"], 1);
}

TEST_P(ServerProgress, DeviceAndServerProgressMerge) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("merge@example.com");
    auto token = ServerHarness::withToken(who.token);
    // The server's side first: bests 30, 25 and 0 on levels 1 to 3, four levels, skin 1 (the
    // account's first merge: its skins are taken).
    ASSERT_TRUE(isSuccess(server.postJson("syncProgress", syncBody(who, 4, {30, 25, 0, 0}, "[0,1]", 1), token)));

    // One row per level: what the device sends and what must come out against the server's 30, 25,
    // 0 and 0. The smaller number of moves wins, but 0 means not solved and never beats a real
    // best: 0 and 33 give 33.
    struct Case {
        const char* what;
        int level;
        int device;
        int merged;
    };
    const Case cases[] = {
        {"the device is better", 0, 20, 20},
        {"the server is better", 1, 40, 25},
        {"only the device solved it", 2, 33, 33},
        {"the device never solved it", 3, 0, 0},
    };
    std::vector<int> device;
    // The list is sent by position, so the rows must stay in the order of their levels, from 0
    // without gaps.
    for (const Case& c : cases) device.push_back(c.device);
    // The device reports three unlocked levels against the server's four, and a skin 2 that the
    // account does not have. Unlocked levels take the higher number; skins are no longer taken
    // over after the first merge.
    Json merged = server.postJson("syncProgress", syncBody(who, 3, device, "[0,2]", 2), token);
    ASSERT_TRUE(isSuccess(merged));
    for (const Case& c : cases) EXPECT_EQ(merged["result"]["levelStep"][c.level], c.merged) << c.what;
    EXPECT_EQ(merged["result"]["levelCurMax"], 4) << "the higher unlocked level";
    EXPECT_EQ(merged["result"]["skins"], Json::parse("[0,1]")) << "skin 2 was never paid for";
    EXPECT_EQ(merged["result"]["skin"], 1) << "nor is it worn";
    // Comparing the whole result shows that the merge was stored and not just worked out for the
    // reply.
    EXPECT_EQ(server.get("progress", "?userId=" + who.userId, token)["result"], merged["result"]);

    // A skin the account does not own is not worn; one it owns is.
    Json notOwned = server.postJson("syncProgress", syncBody(who, 1, {}, "[0]", 5), token);
    EXPECT_EQ(notOwned["result"]["skin"], 1);
    // The device lists only skin 0, but the account keeps skin 1 as well: a merge does not take
    // owned skins away.
    Json worn = server.postJson("syncProgress", syncBody(who, 1, {}, "[0]", 0), token);
    EXPECT_EQ(worn["result"]["skin"], 0);
    EXPECT_EQ(worn["result"]["skins"], Json::parse("[0,1]"));
    // In turn: no unlocked level, more than the 100 there are, a negative best, an unknown skin,
    // and skins that are not a list.
    for (const std::string& bad :
         {syncBody(who, 0, {}, "[0]", 0), syncBody(who, 101, {}, "[0]", 0), syncBody(who, 1, {-1}, "[0]", 0),
          syncBody(who, 1, {}, "[99]", 0), syncBody(who, 1, {}, "\"all\"", 0)})
        EXPECT_TRUE(isRefusal(server.postJson("syncProgress", bad, token), "")) << bad;
    // Still the merged best of level 1: neither the syncs without bests nor the refused ones have
    // touched it.
    EXPECT_EQ(server.get("progress", "?userId=" + who.userId, token)["result"]["levelStep"][0], 20);
}

TEST_P(ServerProgress, ASkipCostsItsPriceOncePaysTenAndUnlocks) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("skipper@example.com");
    auto token = ServerHarness::withToken(who.token);
    // One short of the price of 100. The refused skip must leave the next level locked, and its
    // attempt "k1" can be used again below.
    server.setGold(who, 99);
    EXPECT_TRUE(isRefusal(server.postJson("reportSkip", skipBody(who, 0, "k1"), token), "not enough gold"));
    EXPECT_EQ(server.get("progress", "?userId=" + who.userId, token)["result"]["levelCurMax"], 1);
    server.setGold(who, 150);
    Json skipped = server.postJson("reportSkip", skipBody(who, 0, "k1"), token);
    ASSERT_TRUE(isSuccess(skipped));
    // The price goes off and the reward comes on: 150 - 100 + 10 = 60.
    EXPECT_EQ(skipped["result"]["gold"], 60);
    EXPECT_EQ(skipped["result"]["reward"], 10);
    EXPECT_EQ(skipped["result"]["levelCurMax"], 2);
    // A repeat of the paid attempt returns the stored outcome. Treated as a new skip it could not
    // even be paid for from the 60 left.
    EXPECT_EQ(server.postJson("reportSkip", skipBody(who, 0, "k1"), token), skipped);
    EXPECT_EQ(server.balance(who), 60);
}

TEST_P(ServerProgress, TwoCopiesOfAReportAtOnceArePaidOnce) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("twice@example.com");
    const std::string body = winBody(who, 0, "same", solutions()[0]);
    // Eight requests carry the same attempt at once. One of them is paid and the others must get
    // that win's reply, not an error or the 50 of a repeated clear, so all show 200 while the
    // balance rises once.
    std::vector<std::string> replies = server.inParallel(8, 8, [&](httplib::Client& client, int) {
        return client.Post("/api/client/v1/user/reportWin", ServerHarness::withToken(who.token), body,
                           "application/json");
    });
    for (const std::string& reply : replies) EXPECT_NE(reply.find("\"reward\":200"), std::string::npos) << reply;
    EXPECT_EQ(server.balance(who), 200);
}

// The wins commit in the groups of the gold changes; a level's record is one row that every
// account's win updates, on PostgreSQL from groups committing side by side.
TEST_P(ServerProgress, WinsOfManyAccountsOnSeveralLevelsAtOnceAreAllPaid) {
    ServerHarness server(GetParam());
    constexpr int kAccounts = 12;
    constexpr int kLevels = 4;
    std::vector<Registered> players;
    for (int i = 0; i < kAccounts; ++i) players.push_back(server.registerAccount("p" + std::to_string(i) + "@example.com"));
    // Makes 48 requests, four in a row for each account, so that several accounts write to the
    // same level's record at the same time.
    std::vector<std::string> replies = server.inParallel(kAccounts * kLevels, 24, [&](httplib::Client& client, int i) {
        const Registered& who = players[static_cast<std::size_t>(i / kLevels)];
        // Account 0 plays levels 0, 1, 2, 3 and account 1 plays 1, 2, 3, 0: for i = 4 this is (4 +
        // 1) % 4 = 1. Each account still meets each level exactly once, so every win is a first
        // clear worth 200.
        const int level = (i + i / kLevels) % kLevels;  // each account's levels in another order
        return client.Post("/api/client/v1/user/reportWin", ServerHarness::withToken(who.token),
                           winBody(who, level, "w" + std::to_string(level), solutions()[static_cast<std::size_t>(level)]),
                           "application/json");
    });
    for (const std::string& reply : replies) EXPECT_NE(reply.find("\"reward\":200"), std::string::npos) << reply;
    for (const Registered& who : players) EXPECT_EQ(server.balance(who), kLevels * 200) << who.account;
    Json records = server.get("records", "");
    for (int level = 0; level < kLevels; ++level) {
        // A lost update of the shared row would show here as fewer than 12 solvers, even if every
        // account had been paid.
        EXPECT_EQ(records["result"]["records"][level]["solvers"], kAccounts) << level;
        EXPECT_EQ(records["result"]["records"][level]["fewest"], solutions()[static_cast<std::size_t>(level)].size());
    }
    httplib::Result metrics = server.newClient()->Get("/metrics");
    ASSERT_TRUE(metrics);
    // The line breaks on both sides make this match a whole line, so 480 does not pass for 48. The
    // count covers the wins and not the registrations made before them.
    EXPECT_NE(metrics->body.find("\ncrateline_committed_writes_total " + std::to_string(kAccounts * kLevels) + "\n"),
              std::string::npos)
        << metrics->body;
}

TEST_P(ServerProgress, ABestMadeOnAnotherGridOfTheLevelIsNotCompared) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("regrid@example.com");
    auto token = ServerHarness::withToken(who.token);
    ASSERT_TRUE(isSuccess(server.postJson("reportWin", winBody(who, 0, "g1", "L"), token)));
    // Stands in for a level whose layout changed after the win: the stored best now belongs to a
    // grid that is no longer the current one.
    server.openDatabase().execute("UPDATE level_bests SET grid = 'an older grid'");
    EXPECT_EQ(server.get("progress", "?userId=" + who.userId, token)["result"]["levelStep"][0], 0);
    // Three moves are worse than the old best of 1, so a comparison with it would pay only 50. The
    // 200 shows that the old best was left out.
    Json again = server.postJson("reportWin", winBody(who, 0, "g2", "rlL"), token);
    EXPECT_EQ(again["result"]["reward"], 200) << "a first clear of the new grid";
}

TEST_P(ServerProgress, AddGoldAnswersOnlyWhereTheSettingAllowsIt) {
    EXPECT_FALSE(server::ServerSettings{}.allowAddGold) << "a new server takes no addGold";
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    // Set here explicitly, so the test does not depend on what the test storage allows.
    settings.allowAddGold = false;
    ServerHarness server(settings);
    Registered who = server.registerAccount("old@example.com");
    EXPECT_TRUE(isRefusal(server.postJson("addGold", goldBody(300, who.userId), ServerHarness::withToken(who.token)),
                          "only for reported wins"));
    EXPECT_EQ(server.balance(who), 0);
}

// Two servers on one PostgreSQL store: a win reported to both at once is paid once, each
// server answers the other's progress, and the records count both servers' accounts.
TEST(ServerProgressSharedStore, TwoServersOnOneStorePayAWinOnceAndSeeEachOthersProgress) {
    TestStorage storage(server::DatabaseEngine::Postgres);
    ServerHarness first(storage.settings());
    // The servers share the database but not the data directory. The folder is declared before the
    // second server and therefore outlives it.
    TempFolder secondFolder;
    server::ServerSettings secondSettings = storage.settings();
    secondSettings.dataDir = secondFolder.path();
    ServerHarness second(secondSettings);

    Registered a = first.registerAccount("shared-a@example.com");
    Registered b = first.registerAccount("shared-b@example.com");
    const auto tokenA = ServerHarness::withToken(a.token);
    const std::string body = winBody(a, 0, "both", solutions()[0]);
    std::vector<std::string> replies;
    // Four copies go to the second server from this thread while the main thread sends four to the
    // first. The vector belongs to the thread until the join; only then may the other replies be
    // added to it.
    std::thread toSecond([&] {
        replies = second.inParallel(4, 4, [&](httplib::Client& client, int) {
            return client.Post("/api/client/v1/user/reportWin", tokenA, body, "application/json");
        });
    });
    std::vector<std::string> fromFirst = first.inParallel(4, 4, [&](httplib::Client& client, int) {
        return client.Post("/api/client/v1/user/reportWin", tokenA, body, "application/json");
    });
    toSecond.join();
    replies.insert(replies.end(), fromFirst.begin(), fromFirst.end());
    for (const std::string& reply : replies) EXPECT_NE(reply.find("\"reward\":200"), std::string::npos) << reply;
    // Both servers must give the same balance, so neither may answer from a value it kept from
    // before the other's write.
    EXPECT_EQ(first.balance(a), 200);
    EXPECT_EQ(second.balance(a), 200);

    // The token came from the first server. The second accepts it because sessions are in the
    // shared store as well.
    Json progress = second.get("progress", "?userId=" + a.userId, tokenA);
    ASSERT_TRUE(isSuccess(progress));
    EXPECT_EQ(progress["result"]["levelCurMax"], 2);
    EXPECT_EQ(progress["result"]["levelStep"][0], static_cast<int>(solutions()[0].size()));

    // This account registered at the first server and wins through the second; the first must then
    // count it, giving 2 solvers.
    ASSERT_TRUE(isSuccess(second.postJson("reportWin", winBody(b, 0, "b1", solutions()[0]), ServerHarness::withToken(b.token))));
    Json records = first.get("records", "");
    ASSERT_TRUE(isSuccess(records));
    EXPECT_EQ(records["result"]["records"][0]["solvers"], 2);
    EXPECT_EQ(records["result"]["records"][0]["fewest"], static_cast<int>(solutions()[0].size()));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerProgress, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
