// Gold of an account holder whatever the timing: the real game, played by scripted runs of the
// program, against the real server behind a proxy that holds, drops or refuses chosen replies.
// Every case ends with the server's balance, the device's saved balance and the skins owned
// agreeing, and nothing waiting on the device. Account requests left while they wait change
// nothing when their answers come.

#include "tests/server/ProxiedGame.h"

#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

namespace server_test {
namespace {

using test_support::DelayProxy;
using Fate = DelayProxy::Fate;
using std::chrono::milliseconds;

class GameGoldTiming : public ProxiedGame {
protected:
    // Server, device and skins agree; nothing waits.
    void expectAgreement(std::int64_t serverGold, std::array<int, 3> skins = {2, 0, 0}) {
        EXPECT_EQ(server.balance(who), serverGold);
        EXPECT_EQ(device.savedGold(), serverGold);
        EXPECT_EQ(device.waiting(), 0u) << device.save()->getString("goldOperations", "");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(device.skin(i), skins[static_cast<std::size_t>(i)]) << "skin " << i;
    }
    // The account holds `gold`, level 1 is solved on the device, and payments answer slowly.
    void slowPaymentsOnLevelOne(std::int64_t gold) {
        server.setGold(who, gold);
        device.seedLevelOneSolved();
        proxy.rule("consumeGold", Fate::Hold, kSlow);
    }
};

TEST_F(GameGoldTiming, TwoQuickTapsOnASkinBuyItOnce) {
    server.setGold(who, 2500);
    proxy.rule("consumeGold", Fate::Hold, kSlow);
    play(firstLogin(who) + "tap buttonShop\nexpect-step Shop\ntap ViewShop/objPlayer/buttonP1\n"
                           "tap ViewShop/objPlayer/buttonP1\nexpect-gold 1500\nwait-server 10\n"
                           "expect-gold 1500\n");
    EXPECT_EQ(proxy.forwarded("consumeGold"), 1);
    expectAgreement(1500, {2, 1, 0});
}

TEST_F(GameGoldTiming, TwoQuickTapsOnUndoTakeOneStepForFiftyGold) {
    slowPaymentsOnLevelOne(500);
    play(firstLogin(who) + kToLevelOne + "key right\nexpect-steps 1\ntap buttonStepBack\ntap buttonStepBack\n"
                                         "expect-gold 450\nwait-server 10\nexpect-steps 0\nexpect-gold 450\n");
    EXPECT_EQ(proxy.forwarded("consumeGold"), 1);
    expectAgreement(450);
}

// The game quits while the report of a first clear is on its way: its reply lost (the server
// has it), or no network at all (the server never saw it). The next run sends it again, and the
// server pays it once.
TEST_F(GameGoldTiming, ARewardOnItsWayWhenTheGameQuitsIsCreditedOnceAtTheNextStart) {
    struct Case {
        const char* what;
        Fate fate;
        int forwardedFirst;
    };
    for (const Case& c : {Case{"reply lost", Fate::Drop, 1}, Case{"no network", Fate::Refuse, 0}}) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        Device fresh(own, proxy.url());
        Registered player = server.registerAccount(std::string(c.fate == Fate::Drop ? "lost" : "offline") + "@example.com",
                                                   kPassword);
        server.setGold(player, 100);
        proxy.clearRules();
        proxy.rule("reportWin", c.fate, kLost, 0);
        const int before = proxy.forwarded("reportWin");
        const ProgramRun first = fresh.play(firstLogin(player) + kToLevelOne + "key left\nwait 1.2\nexpect-step Win\nexpect-gold 300\n");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        EXPECT_EQ(proxy.forwarded("reportWin") - before, c.forwardedFirst);
        EXPECT_EQ(fresh.waiting(), 1u);
        EXPECT_EQ(fresh.savedGold(), 300);  // the reward counted, waiting
        proxy.clearRules();
        const ProgramRun second = fresh.play(kLoginAgain + "expect-gold 300\n");
        ASSERT_EQ(second.exitCode, 0) << second.output;
        EXPECT_EQ(server.balance(player), 300);
        EXPECT_EQ(fresh.savedGold(), 300);
        EXPECT_EQ(fresh.waiting(), 0u);
    }
}

// A reported win that fails (no network twice) is sent again in the same run until it is
// answered, and its reward stays in the shown balance meanwhile.
TEST_F(GameGoldTiming, AFailedReportIsSentAgainUntilAnswered) {
    server.setGold(who, 100);
    device.seedLevelOneSolved();
    proxy.rule("reportWin", Fate::Refuse, {}, 2);
    play(firstLogin(who) + kToLevelOne + "key left\nwait 1.2\nexpect-step Win\nexpect-gold 150\nwait-server 15\n"
                                         "expect-gold 150\n");
    EXPECT_EQ(proxy.forwarded("reportWin"), 1);
    EXPECT_EQ(proxy.forwarded("addGold"), 0);
    expectAgreement(150);
}

// The game quits while a purchase is on its way: the skin comes with the next start if the
// server took the gold, and not if it refused.
TEST_F(GameGoldTiming, APurchaseAnsweredAtTheNextStartGivesTheSkinOnlyIfTheGoldWasTaken) {
    server.setGold(who, 1200);
    proxy.rule("consumeGold", Fate::Drop, kLost);
    play(firstLogin(who) + "tap buttonShop\ntap ViewShop/objPlayer/buttonP2\nexpect-gold 200\n");
    EXPECT_EQ(device.waiting(), 1u);
    EXPECT_EQ(device.skin(2), 0);
    play(kLoginAgain + "expect-gold 200\n");
    EXPECT_EQ(proxy.forwarded("consumeGold"), 2);  // the same operation, applied once
    expectAgreement(200, {2, 0, 1});

    // Not taken: no network while buying, then the gold is gone elsewhere before the resend.
    proxy.rule("consumeGold", Fate::Refuse, {}, 0);
    server.setGold(who, 1000);
    play(kLoginAgain + "tap buttonShop\ntap ViewShop/objPlayer/buttonP1\nexpect-gold 0\n");
    proxy.clearRules();
    server.setGold(who, 400);
    play(kLoginAgain + "expect-gold 400\n");
    expectAgreement(400, {2, 0, 1});
}

// "Play as visitor" while the login is on its way: the late login answer changes nothing,
// and the visitor stays a visitor at the next start.
TEST_F(GameGoldTiming, ALoginAnswerAfterChoosingVisitorChangesNothing) {
    server.setGold(who, 700);
    proxy.rule("login", Fate::Hold, kSlow);
    play("key p\nwait 0.5\ntap ViewRegister/imgBackRect/buttonLogin\n"
         "tap ViewLogin/imgBackRect/textAcc\ntype " + who.account + "\n"
         "tap ViewLogin/imgBackRect/textPass\ntype " + who.password + "\n"
         "tap ViewLogin/imgBackRect/buttonLogin\ntap buttonLoginVisitor\ntap buttonVisitorClose\n"
         "expect-hidden ViewLogin\nwait-server 10\nexpect-gold 0\n");
    EXPECT_EQ(proxy.forwarded("login"), 1);  // the login reached the server and was answered late
    auto save = device.save();
    EXPECT_EQ(save->getInt("LoginType", -1), 0);
    EXPECT_EQ(save->getString("userID", "?"), "");
    EXPECT_EQ(save->getInt("gold", -1), 0);
    // The next start offers the visitor again, and the visitor plays on.
    play("key p\nwait 0.5\nexpect-hidden ViewRegister\ntap buttonLoginVisitor\nexpect-hidden ViewLogin\n"
         "expect-gold 0\n");
    EXPECT_EQ(server.balance(who), 700);
}

// Every account request that the player waits on says so, takes no second press and can be
// left with Back (or by leaving its screen); its answer, arriving late, then changes nothing
// on the device, though the server did what it was asked.
TEST_F(GameGoldTiming, AnAccountRequestLeftWhileItWaitsChangesNothingWhenItsAnswerComes) {
    const std::string kToLogin = "tap ViewRegister/imgBackRect/buttonLogin\n";
    const std::string kToPassword = kToLogin + "tap ViewLogin/imgBackRect/buttonForgot\n";
    auto fill = [](const std::string& screen, const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string lines;
        for (const auto& [field, text] : fields)
            lines += "tap " + screen + "/imgBackRect/" + field + "\ntype " + text + "\n";
        return lines;
    };
    const std::string kNewPassword = "new-crates-1";
    struct Case {
        const char* what;
        const char* request;   // the request held
        std::string script;    // from the first screen to the press, the press, a second press
        const char* waiting;   // what the message line says meanwhile
        std::string back;      // how the player leaves it
        std::string after;     // once the answer has come
        int forwarded;         // requests of that name the server saw in the end
    };
    const std::string fresh = "fresh@example.com";
    server.get("getCode", accountQuery(fresh));
    const std::string registerCode = server.latestCode(fresh, server::CodePurpose::Register);
    server.postForm("retrievePassword", "email=" + who.account + "&userId=");
    const std::string resetCode = server.latestCode(who.account, server::CodePurpose::Reset);
    ASSERT_EQ(registerCode.size(), 6u);
    ASSERT_EQ(resetCode.size(), 6u);
    const std::string registration = fill("ViewRegister", {{"textAcc", fresh}, {"textPass", kPassword},
                                                           {"textPassCor", kPassword}, {"textCode", registerCode}}) +
                                     "tap ViewRegister/imgBackRect/buttonRegister\n"
                                     "tap ViewRegister/imgBackRect/buttonRegister\n";
    const std::string kStillOnRegister = "expect-active ViewRegister\n";
    const Case cases[] = {
        {"login, Back", "login",
         kToLogin + fill("ViewLogin", {{"textAcc", who.account}, {"textPass", who.password}}) +
             "tap ViewLogin/imgBackRect/buttonLogin\ntap ViewLogin/imgBackRect/buttonLogin\n",
         "Logging in, waiting for the server", "key escape\n", "expect-active ViewLogin\n", 1},
        {"registration, Back", "register", registration, "Registering, waiting for the server", "key escape\n",
         kStillOnRegister, 1},
        {"registration, back to the login", "register", registration, "Registering, waiting for the server",
         "tap ViewRegister/imgBackRect/buttonLogin\nexpect-hidden ViewRegister\n", "expect-active ViewLogin\n", 1},
        // No countdown starts: the code button asks again at once.
        {"registration code, Back", "getCode",
         fill("ViewRegister", {{"textAcc", "code@example.com"}}) +
             "tap ViewRegister/imgBackRect/buttonCode\ntap ViewRegister/imgBackRect/buttonCode\n",
         "Asking for a code, waiting for the server", "key escape\n",
         kStillOnRegister + "tap ViewRegister/imgBackRect/buttonCode\nwait-server 10\n", 2},
        // Before the next row asks for another code.
        {"password reset, Back", "resetPassword",
         kToPassword +
             fill("ViewChangePassword", {{"textAcc", who.account}, {"textPass", kNewPassword},
                                         {"textPassCor", kNewPassword}, {"textCode", resetCode}}) +
             "tap ViewChangePassword/imgBackRect/buttonEnter\ntap ViewChangePassword/imgBackRect/buttonEnter\n",
         "Changing the password, waiting for the server", "key escape\n", "expect-active ViewChangePassword\n", 1},
        {"reset code, Back", "retrievePassword",
         kToPassword + fill("ViewChangePassword", {{"textAcc", who.account}}) +
             "tap ViewChangePassword/imgBackRect/buttonCode\ntap ViewChangePassword/imgBackRect/buttonCode\n",
         "Asking for a code, waiting for the server", "key escape\n",
         "expect-active ViewChangePassword\ntap ViewChangePassword/imgBackRect/buttonCode\nwait-server 10\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        Device phone(own, proxy.url());
        proxy.clearRules();
        proxy.rule(c.request, Fate::Hold, kSlow, 0);
        const int before = proxy.forwarded(c.request);
        const std::string script = "key p\nwait 0.5\n" + c.script + "expect-message " + c.waiting + "\n" + c.back +
                                   "expect-message Stopped waiting for the server\nwait-server 10\n" + c.after;
        const ProgramRun run = phone.play(script);
        ASSERT_EQ(run.exitCode, 0) << script << "\n" << run.output;
        EXPECT_EQ(proxy.forwarded(c.request) - before, c.forwarded);
        // Nothing of the answer reached the device: no account, no user id, still a visitor.
        auto save = phone.save();
        EXPECT_EQ(save->getString("userAccount", ""), "");
        EXPECT_EQ(save->getString("userID", ""), "");
        EXPECT_EQ(save->getInt("LoginType", 0), 0);
    }
    proxy.clearRules();
    // The server did what it was asked: the reset took, the registration was made.
    EXPECT_TRUE(isSuccess(server.login(who.account, kNewPassword)));
    EXPECT_TRUE(isSuccess(server.login(fresh, kPassword)));
}

// An undo answered after the player left the level: not made, and its gold comes back.
TEST_F(GameGoldTiming, AnUndoAnsweredAfterLeavingTheLevelGivesItsGoldBack) {
    slowPaymentsOnLevelOne(300);
    play(firstLogin(who) + kToLevelOne + "key right\ntap buttonStepBack\ntap buttonPause\ntap ViewPause/frame/buttonMenu\n"
                                         "expect-step SelectLevel\nexpect-gold 300\nwait-server 10\nexpect-gold 300\n"
                                         "tap buttonLevel1\nexpect-steps 0\n");
    EXPECT_EQ(proxy.forwarded("consumeGold"), 1);
    EXPECT_EQ(proxy.forwarded("refundGold"), 1);  // the gold given back
    EXPECT_EQ(proxy.forwarded("addGold"), 0);
    expectAgreement(300);
}

// A hint paid for while the game is paused is made when play goes on: it wins level 1.
TEST_F(GameGoldTiming, AHintPaidWhilePausedIsGivenWhenPlayGoesOn) {
    slowPaymentsOnLevelOne(100);
    play(firstLogin(who) + kToLevelOne + "tap buttonHint\nwait 0.1\ntap buttonPause\nexpect-step Pause\n"
                                         "wait-server 10\nexpect-gold 50\nexpect-steps 0\n"
                                         "tap ViewPause/frame/buttonGoon\nwait 2\nexpect-step Win\n"
                                         "wait-server 10\nexpect-gold 100\n");
    expectAgreement(100);  // 50 for the hint, 50 for the replay
}

// The game killed at random moments while it makes gold changes (two undos and a reported win
// per round) through the proxy, restarted each time: every change the device made (its ids are numbered in its save)
// is applied by the server exactly once, and the balance is the start plus their sum.
TEST_F(GameGoldTiming, KilledAtRandomMomentsNoGoldIsLostOrDoubled) {
    constexpr std::int64_t kStart = 100000;
    constexpr int kOperations = 200;
    server.setGold(who, kStart);
    device.seedLevelOneSolved();
    // Some replies slow, some lost: the kills meet requests on their way.
    proxy.rule("consumeGold", Fate::Hold, milliseconds(30), 0);
    proxy.rule("reportWin", Fate::Drop, kLost, 3);
    std::string loop;
    for (int i = 0; i < 40; ++i)
        loop += "key right\nkey right\ntap buttonStepBack\nwait-server 10\ntap buttonStepBack\nwait-server 10\n"
                "key left\nwait 1.2\ntap buttonMenu\nwait-server 10\nwait 0.2\ntap buttonLevel1\n";
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> lifetime(300, 1500);
    auto applied = [&] {
        server::Database database = server.openDatabase();
        server::Statement count = database.prepare(
            "SELECT (SELECT count(*) FROM gold_operations WHERE answer <> '') + (SELECT count(*) FROM level_reports)");
        return count.step() ? count.integer(0) : 0;
    };
    int runs = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (applied() < kOperations && std::chrono::steady_clock::now() < deadline) {
        // Until a run got through the login, the device has no account to fill in.
        const bool loggedInBefore = device.save()->getInt("LoginType", 0) == 1;
        const pid_t pid = device.start((loggedInBefore ? kLoginAgain : firstLogin(who)) + kToLevelOne + loop);
        ASSERT_GT(pid, 0);
        ++runs;
        std::this_thread::sleep_for(milliseconds(lifetime(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    ASSERT_GE(applied(), kOperations) << "after " << runs << " runs";
    // A last run sends whatever still waits.
    proxy.clearRules();
    play(kLoginAgain + "wait-server 20\n");

    auto save = device.save();
    const std::string device_id = save->getString("goldDeviceId", "");
    const int made = save->getInt("goldOperationSerial", 0);
    ASSERT_FALSE(device_id.empty());
    server::Database database = server.openDatabase();
    server::Statement rows = database.prepare("SELECT operation_id, kind, amount FROM gold_operations ORDER BY rowid");
    std::set<std::string> ids;
    std::int64_t sum = 0;
    while (rows.step()) {
        ids.insert(rows.text(0));
        sum += rows.text(1) == "consumeGold" ? -rows.integer(2) : rows.integer(2);  // credits and refunds
    }
    // The rewards: wins the server replayed, each paid by its first answer.
    server::Statement reports = database.prepare("SELECT attempt, answer FROM level_reports");
    while (reports.step()) {
        EXPECT_TRUE(ids.insert(reports.text(0)).second) << reports.text(0);
        std::optional<platform::Json> answer = platform::parseJson(reports.text(1));
        ASSERT_TRUE(answer && answer->is_object()) << reports.text(1);
        sum += answer->value("reward", 0);
    }
    // Every id the device made (and kept in its save) reached the server once; no other did.
    EXPECT_EQ(static_cast<int>(ids.size()), made);
    for (int serial = 1; serial <= made; ++serial)
        EXPECT_EQ(ids.count(device_id + "-" + std::to_string(serial)), 1u) << serial;
    // The runs' logins may have outnumbered the sessions an account keeps, the test's own among them.
    Json login = server.login(who.account, who.password);
    ASSERT_TRUE(isSuccess(login));
    who.token = login["result"]["token"].get<std::string>();
    EXPECT_EQ(server.balance(who), kStart + sum);
    EXPECT_EQ(device.savedGold(), kStart + sum);
    EXPECT_EQ(device.waiting(), 0u);
    std::printf("kill test: %d runs killed, %d gold changes, balance %lld\n", runs, made,
                static_cast<long long>(kStart + sum));
}

}  // namespace
}  // namespace server_test
