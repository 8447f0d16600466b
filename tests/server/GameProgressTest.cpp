// The account's progress through the real game: scripted runs of the program against the real
// server (SQLite) behind a proxy that counts, and can refuse, each request. Wins go as reports
// the server replays and pays once, wait in the save while the network is gone, a visitor's
// progress joins the first account it logs in to (and no other), a skin a visitor buys on an
// account's device stays the visitor's, and two data folders of one account see each other's
// levels, bests and skins.

#include "tests/server/ProxiedGame.h"
#include "tests/support/FileText.h"

#include "platform/json/Json.h"
#include "tools/levels/Catalogue.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

using test_support::DelayProxy;
using Fate = DelayProxy::Fate;

// The stored solution of a level (index from 0) as script steps: one key a move.
std::string solutionKeys(int level) {
    static const std::vector<std::string> solutions = [] {
        std::vector<std::string> all;
        for (const leveltool::CatalogueEntry& entry :
             leveltool::parseCatalogue(test_support::readFile(CRATELINE_LEVELS_TEXT)).entries)
            all.push_back(entry.solution);
        return all;
    }();
    std::string keys;
    for (char move : solutions.at(static_cast<std::size_t>(level))) {
        switch (move) {
            case 'u': case 'U': keys += "key up\n"; break;
            case 'd': case 'D': keys += "key down\n"; break;
            case 'l': case 'L': keys += "key left\n"; break;
            default: keys += "key right\n"; break;
        }
    }
    return keys;
}

// From the menu: level `level` (index from 0, first page) won with its stored solution, back on
// the selection.
std::string winLevel(int level) {
    return "tap buttonStart\nwait 0.2\ntap buttonLevel" + std::to_string(level + 1) + "\nexpect-step Game\n" +
           solutionKeys(level) + "wait 1.5\nexpect-step Win\ntap buttonMenu\nexpect-step SelectLevel\n" +
           "tap ButtonBack\nexpect-step Menu\n";
}

// A login typed into empty fields (the device does not fill in the remembered account).
std::string typedLogin(const Registered& who) {
    return "key p\nwait 0.5\ntap ViewLogin/imgBackRect/textAcc\ntype " + who.account + "\n"
           "tap ViewLogin/imgBackRect/textPass\ntype " + who.password + "\n"
           "tap ViewLogin/imgBackRect/buttonLogin\nwait-server 10\nexpect-hidden ViewLogin\n";
}

const std::string kAsVisitor =
    "key p\nwait 0.5\ntap ViewRegister/imgBackRect/buttonLogin\ntap buttonLoginVisitor\ntap buttonVisitorClose\n"
    "expect-hidden ViewLogin\n";

class GameProgress : public ProxiedGame {
protected:
    // The account's progress as the server keeps it.
    Json progressOf(const Registered& account) {
        Json reply = server.get("progress", "?userId=" + account.userId, ServerHarness::withToken(account.token));
        EXPECT_TRUE(isSuccess(reply));
        return reply["result"];
    }
    // The next start of the device fills in nothing: the test types the account to use.
    static void forgetAccount(Device& on) {
        auto save = on.save();
        save->setInt("userDataRemember", 0);
        ASSERT_TRUE(save->flush());
    }
    std::vector<std::string> reportedMoves() const {
        std::vector<std::string> moves;
        for (const DelayProxy::Seen& seen : proxy.seen())
            if (seen.name == "reportWin" && seen.fate == Fate::Pass)
                if (std::optional<platform::Json> body = platform::parseJson(seen.body))
                    moves.push_back(body->value("moves", "?"));
        return moves;
    }
};

// A win is reported with its moves (an undone step left out), the server replays it and pays
// once, and its answer is the device's progress; the game credits no play reward itself.
TEST_F(GameProgress, AWinIsReportedWithItsMovesAndRewardedOnce) {
    play(device, firstLogin(who) + kToLevelOne + "key left\nwait 1.2\nexpect-step Win\nexpect-gold 200\n"
                                                 "wait-server 10\nexpect-gold 200\nexpect-active textRecord\n");
    EXPECT_EQ(server.balance(who), 200);
    EXPECT_EQ(device.savedGold(), 200);
    EXPECT_EQ(device.waiting(), 0u);
    EXPECT_EQ(device.best(0), 1);
    EXPECT_EQ(device.unlocked(), 2);
    Json progress = progressOf(who);
    EXPECT_EQ(progress["levelStep"][0], 1);
    EXPECT_EQ(progress["levelCurMax"], 2);
    EXPECT_EQ(progress["records"][0]["fewest"], 1);

    // Again, with a walk taken back (50 gold) before the winning push: the replay pays 50.
    play(device, kLoginAgain + kToLevelOne + "key right\nexpect-steps 1\ntap buttonStepBack\nwait-server 10\n"
                                             "expect-steps 0\nkey left\nwait 1.2\nexpect-step Win\nwait-server 10\n"
                                             "expect-gold 200\n");
    EXPECT_EQ(reportedMoves(), (std::vector<std::string>{"L", "L"}));
    EXPECT_EQ(proxy.forwarded("addGold"), 0);
    EXPECT_EQ(server.balance(who), 200);
    EXPECT_EQ(device.savedGold(), 200);
    EXPECT_EQ(device.waiting(), 0u);
}

// A skip goes as one report: the server takes its 100 gold, pays its 10 and opens the next
// level; the result screen pays nothing more.
TEST_F(GameProgress, ASkipIsOneReportThatPaysAndOpensTheNextLevel) {
    server.setGold(who, 150);
    device.seedLevelOneSolved();
    {
        auto save = device.save();
        save->setInt("levelCurMax", 2);
        ASSERT_TRUE(save->flush());
    }
    play(device, firstLogin(who) + "tap buttonStart\nwait 0.2\ntap buttonLevel2\nexpect-step Game\ntap buttonJump\n"
                                   "wait-server 10\nwait 1.2\nexpect-step Win\nwait-server 10\nexpect-gold 60\n");
    EXPECT_EQ(proxy.forwarded("reportSkip"), 1);
    EXPECT_EQ(proxy.forwarded("consumeGold"), 0);
    EXPECT_EQ(proxy.forwarded("addGold"), 0);
    EXPECT_EQ(server.balance(who), 60);
    EXPECT_EQ(device.savedGold(), 60);
    EXPECT_EQ(device.unlocked(), 3);
    EXPECT_EQ(progressOf(who)["levelCurMax"], 3);
    EXPECT_EQ(device.waiting(), 0u);
}

// Without network the wins wait in the save, counted in the shown balance; the next start
// sends each once, and a third start sends nothing more.
TEST_F(GameProgress, OfflineWinsAreSentAtTheNextStartExactlyOnce) {
    play(device, firstLogin(who));
    proxy.rule("reportWin", Fate::Refuse, {}, 0);
    play(device, kLoginAgain + winLevel(0) + winLevel(1) + "expect-gold 400\n");
    EXPECT_EQ(proxy.forwarded("reportWin"), 0);
    EXPECT_EQ(device.waiting(), 2u);
    EXPECT_EQ(device.savedGold(), 400);
    EXPECT_EQ(device.unlocked(), 3);
    EXPECT_EQ(server.balance(who), 0);

    proxy.clearRules();
    play(device, kLoginAgain + "wait-server 10\nexpect-gold 400\n");
    EXPECT_EQ(proxy.forwarded("reportWin"), 2);
    EXPECT_EQ(server.balance(who), 400);
    EXPECT_EQ(device.waiting(), 0u);
    Json progress = progressOf(who);
    EXPECT_EQ(progress["levelCurMax"], 3);
    EXPECT_GT(progress["levelStep"][1], 0);

    play(device, kLoginAgain + "wait-server 10\nexpect-gold 400\n");
    EXPECT_EQ(proxy.forwarded("reportWin"), 2);
    EXPECT_EQ(server.balance(who), 400);
}

// A visitor's progress joins the first account it logs in to. A second account on the same
// device gets none of it (the device shows that account's own progress), and the first
// account's comes back with its login.
TEST_F(GameProgress, AVisitorsProgressJoinsTheFirstAccountOnly) {
    Registered other = server.registerAccount("other@example.com", kPassword);
    play(device, kAsVisitor + winLevel(0) + winLevel(1) + "expect-gold 400\n");
    EXPECT_EQ(device.unlocked(), 3);
    EXPECT_EQ(proxy.forwarded("reportWin"), 0);  // a visitor's wins stay on the device

    forgetAccount(device);
    play(device, typedLogin(who) + "wait-server 10\n");
    Json joined = progressOf(who);
    EXPECT_EQ(joined["levelCurMax"], 3);
    EXPECT_EQ(joined["levelStep"][0], 1);
    EXPECT_EQ(joined["levelStep"][1], device.best(1));
    EXPECT_EQ(server.balance(who), 0);  // gold stays the visitor's

    forgetAccount(device);
    play(device, typedLogin(other) + "wait-server 10\n");
    Json second = progressOf(other);
    EXPECT_EQ(second["levelCurMax"], 1);
    EXPECT_EQ(second["levelStep"][0], 0);
    EXPECT_EQ(device.unlocked(), 1);
    EXPECT_EQ(device.best(0), 0);

    forgetAccount(device);
    play(device, typedLogin(who) + "wait-server 10\n");
    EXPECT_EQ(device.unlocked(), 3);
    EXPECT_EQ(device.best(0), 1);
    EXPECT_EQ(progressOf(other)["levelCurMax"], 1);
}

// A visitor on a device whose progress is an account's buys a skin with the visitor's gold:
// the account's login shows the account's skins (it never paid for that one), and the visitor
// finds the skin again, owned and wearable without paying twice.
TEST_F(GameProgress, ASkinAVisitorBuysOnAnAccountsDeviceStaysTheVisitors) {
    play(device, firstLogin(who) + "wait-server 10\n");
    {
        auto save = device.save();
        save->setInt("goldVisitor", 1200);
        ASSERT_TRUE(save->flush());
    }
    const std::string asVisitorAgain = "key p\nwait 0.5\ntap buttonLoginVisitor\n";
    const std::string toShop = "tap buttonShop\nexpect-step Shop\n";
    play(device, asVisitorAgain + "tap buttonVisitorClose\nexpect-hidden ViewLogin\nexpect-gold 1200\n" + toShop +
                     "tap ViewShop/objPlayer/buttonP1\nexpect-gold 200\n");
    EXPECT_EQ(device.skin(1), 1);
    EXPECT_EQ(device.save()->getInt("goldVisitor", -1), 200);
    EXPECT_EQ(proxy.forwarded("consumeGold"), 0);  // a visitor pays on the device

    forgetAccount(device);
    play(device, typedLogin(who) + "wait-server 10\n");
    EXPECT_EQ(device.skin(1), 0) << "not the account's";
    EXPECT_EQ(progressOf(who)["skins"], Json::parse("[0]"));
    EXPECT_EQ(server.balance(who), 0);

    play(device, asVisitorAgain + "expect-hidden ViewLogin\nexpect-gold 200\n" + toShop +
                     "tap ViewShop/objPlayer/buttonP1\nwait 0.2\nexpect-gold 200\n");
    EXPECT_EQ(device.skin(1), 2);  // owned again, now worn
    EXPECT_EQ(device.skin(0), 1);
    EXPECT_EQ(device.save()->getInt("goldVisitor", -1), 200);
    EXPECT_EQ(device.save()->getInt("visitorSkins1", -1), 1);

    // The account's next login puts it away again, and the account still has not got it.
    forgetAccount(device);
    play(device, typedLogin(who) + "wait-server 10\n");
    EXPECT_EQ(device.skin(1), 0);
    EXPECT_EQ(device.skin(0), 2);
    EXPECT_EQ(progressOf(who)["skins"], Json::parse("[0]"));
    EXPECT_EQ(device.save()->getInt("visitorSkins1", -1), 1);
}

// One account in two data folders: levels and bests won on one, and a skin bought on one and
// worn on the other, are on both after a login.
TEST_F(GameProgress, TwoDataFoldersOfOneAccountSeeEachOthersProgress) {
    Device second(folder, proxy.url(), "second");
    server.setGold(who, 2000);
    play(device, firstLogin(who) + winLevel(0) + winLevel(1) +
                     "tap buttonShop\nexpect-step Shop\ntap ViewShop/objPlayer/buttonP1\nwait-server 10\n");
    EXPECT_EQ(device.skin(1), 1);

    play(second, firstLogin(who) + "wait-server 10\n" + winLevel(2) +
                     "tap buttonShop\ntap ViewShop/objPlayer/buttonP1\nwait-server 10\n");
    EXPECT_EQ(second.unlocked(), 4);
    EXPECT_EQ(second.best(0), 1);
    EXPECT_EQ(second.best(1), device.best(1));
    EXPECT_EQ(second.skin(1), 2);  // owned here without paying again, and now worn
    EXPECT_EQ(second.skin(0), 1);

    play(device, kLoginAgain + "wait-server 10\n");
    EXPECT_EQ(device.unlocked(), 4);
    EXPECT_EQ(device.best(2), second.best(2));
    EXPECT_GT(device.best(2), 0);
    // Owned here too; this device keeps wearing its own choice.
    EXPECT_EQ(device.skin(1), 1);
    EXPECT_EQ(device.skin(0), 2);
    EXPECT_EQ(server.balance(who), 2000 + 3 * 200 - 1000);
    EXPECT_EQ(device.savedGold(), server.balance(who));
    EXPECT_EQ(second.waiting(), 0u);
}

// Skins are the account's by purchase: after the account's first merge, a skin a save claims
// without having bought it does not join the account and leaves the device at its login; a
// skin bought on that device then is the account's on the other one.
TEST_F(GameProgress, ASkinASaveClaimsWithoutAPurchaseIsNotTheAccounts) {
    Device second(folder, proxy.url(), "second");
    play(device, firstLogin(who) + "wait-server 10\n");
    {
        auto save = second.save();
        save->setInt("playerState0", 1);
        save->setInt("playerState2", 2);
        ASSERT_TRUE(save->flush());
    }
    server.setGold(who, 1000);
    play(second, firstLogin(who) + "wait-server 10\n" +
                     "tap buttonShop\nexpect-step Shop\ntap ViewShop/objPlayer/buttonP1\nwait-server 10\n");
    EXPECT_EQ(progressOf(who)["skins"], Json::parse("[0,1]"));
    EXPECT_EQ(second.skin(2), 0) << "never bought";
    EXPECT_EQ(second.skin(0), 2);
    EXPECT_EQ(second.skin(1), 1);
    EXPECT_EQ(server.balance(who), 0);

    play(device, kLoginAgain + "wait-server 10\n");
    EXPECT_EQ(device.skin(1), 1);
    EXPECT_EQ(device.skin(2), 0);
}

}  // namespace
}  // namespace server_test
