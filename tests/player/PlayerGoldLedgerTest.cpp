// GoldLedger against a local HTTP server: an operation is in the save before it leaves, is
// sent again with the same id after a restart, and only the current account's answers touch
// the shown balance; a refused credit drops back and says so.
//
// Each test plays in a session of its own (its save, stores, ledger, progress, account data,
// server client and message line); none of the game's singletons is reset or used.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/engine/Scene.h"
#include "platform/json/Json.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"
#include "player/GameSession.h"
#include "player/GoldLedger.h"
#include "player/LanguageData.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"
#include "player/SaveStore.h"
#include "puzzle/GameController.h"
#include "puzzle/MapContainer.h"
#include "puzzle/PaidActions.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

using account_test::GameServer;
using account_test::TempFolder;

// The ledger's world, built here and handed over as one session.
class OwnSession {
public:
    // Order matters here. The session gets its save, stores and message sink first, then the
    // account and server components join it, and start() runs last, so the ledger and progress
    // load from a session that is already filled.
    explicit OwnSession(const std::string& serverUrl)
        : store_(std::make_unique<platform::KeyValueStore>(path())),
          credentials_(folder_ / "credentials", platform::CredentialStore::Backend::FileOnly) {
        session_.save = &save_;
        // The session and the save point at each other: the session hands the save to others, and
        // the save finds its store through the session.
        save_.UseSession(&session_);
        session_.store = store_.get();
        session_.credentials = &credentials_;
        // Keeps the latest message, so a test compares said() right after the step that should
        // have spoken. The float that comes with the text is dropped.
        session_.messages = [this](const std::string& text, float) { said_ = text; };
        {
            // Loads from the session's stores when the scope ends.
            platform::Scene::BuildScope building(driver_.scene());
            // UseSession has to come before the scope closes. The component loads at that moment,
            // and without a session it could not read from this one's stores.
            session_.account = driver_.scene().CreateObject("DataLogin")->AddComponent<DataLogin>();
            session_.account->UseSession(&session_);
        }
        client_ = driver_.scene().CreateObject("NetClient")->AddComponent<NetClient>();
        client_->UseSession(&session_);
        client_->webURL = serverUrl;
        client_->appId = "123456";
        session_.server = client_;
        start();
    }

    // A new run over the same save: the store read again, a new ledger and progress.
    void restart() {
        // The ledger and progress go before the store they work through. The old store is closed
        // before the file is opened again, so the new run sees what reached the disk and not what
        // was still in memory.
        ledger_.reset();
        progress_.reset();
        store_.reset();
        store_ = std::make_unique<platform::KeyValueStore>(path());
        session_.store = store_.get();
        // The save object lives on across a restart and just its gold is read back. The account
        // data and the client stay as they were too, so a test that wants the token gone must
        // clear it itself.
        save_.Gold = store_->getInt("gold", 0);
        start();
    }

    platform::HeadlessDriver& driver() { return driver_; }
    DataLogin& data() { return *session_.account; }
    NetClient& client() { return *client_; }
    LocalData& local() { return save_; }
    GoldLedger& ledger() { return *ledger_; }
    ProgressSync& progress() { return *progress_; }
    GameSession& session() { return session_; }
    std::filesystem::path path() const { return folder_ / "save.db"; }
    const std::string& said() const { return said_; }

    void stepUntilIdle() {
        // Waits for the client and not for the ledger's list. An operation that stays waiting
        // after a failed request does not hold this up, whereas drain() would keep stepping for
        // it.
        test_support::stepUntil([this] { return !client_->IsBusy; }, [this] { driver_.step(); }, std::chrono::seconds(10),
                                std::chrono::microseconds(200));
    }

private:
    // Both objects are built and entered in the session before either loads, so a Load that looks
    // for the other through the session finds the new one and not one from the run before.
    void start() {
        ledger_.emplace(&session_);
        progress_.emplace(&session_);
        session_.gold = &*ledger_;
        session_.progress = &*progress_;
        ledger_->Load();
        progress_->Load();
    }

    // Declaration order carries the lifetimes. The folder comes first because the store and
    // credentials take their paths from it, and it is removed last. The driver comes after the
    // session, so the scene's components are destroyed while the session they point at still
    // exists.
    TempFolder folder_;
    std::unique_ptr<platform::KeyValueStore> store_;
    platform::CredentialStore credentials_;
    LocalData save_;
    // Optional so that restart() can destroy and rebuild them in place; they stay empty until
    // start() has run, and ledger() and progress() dereference them unchecked.
    std::optional<GoldLedger> ledger_;
    std::optional<ProgressSync> progress_;
    std::string said_;
    GameSession session_;
    platform::HeadlessDriver driver_;
    NetClient* client_ = nullptr;
};

// Each test begins as account 17, logged in with a token and showing 1000 gold. These values are
// set after the session has loaded, so the loading cannot overwrite them. The server is declared
// before the session because the client needs its address.
class PlayerGoldLedger : public ::testing::Test {
protected:
    PlayerGoldLedger() : scene(server.baseUrl()) {
        scene.data().LoginType = 1;
        scene.data().userID = "17";
        scene.data().token = "token-17";
        scene.local().Gold = 1000;
    }
    GoldLedger& ledger() { return scene.ledger(); }
    // The operations kept in the save file, read as a restarted game would.
    platform::OrderedJson storedOperations() {
        // A second store on the same file, opened while the session's own is still open, sees what
        // was written out and not what the ledger merely holds in memory.
        platform::KeyValueStore reread(scene.path());
        // A missing key and text that does not parse both come back as null, which is why a test
        // checks for an array before it looks at an entry.
        return platform::parseJson(reread.getString("goldOperations", "null")).value_or(nullptr);
    }
    void drain() {
        // Both conditions are needed: an empty list can go with a request still under way, and an
        // idle client with an operation still waiting. An operation the server keeps failing never
        // satisfies this.
        test_support::stepUntil([this] { return ledger().WaitingCount() == 0 && !scene.client().IsBusy; },
                                [this] { scene.driver().step(); }, std::chrono::seconds(10),
                                std::chrono::milliseconds(1));
    }

    GameServer server;
    OwnSession scene;
};

TEST_F(PlayerGoldLedger, AnOperationIsInTheSaveBeforeItLeaves) {
    // The delay holds the answer back long enough to look at the save while the request is under
    // way.
    server.reply("addGold", {.delay = std::chrono::milliseconds(200)});
    const std::string id = ledger().Credit(200, "reward");
    ASSERT_TRUE(scene.client().IsBusy);  // on its way
    const platform::OrderedJson stored = storedOperations();
    ASSERT_TRUE(stored.is_array()) << stored.dump();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["id"], id);
    EXPECT_EQ(stored[0]["kind"], "addGold");
    EXPECT_EQ(stored[0]["gold"], 200);
    EXPECT_EQ(stored[0]["userId"], "17");
    EXPECT_EQ(scene.local().Gold, 1200);
    // The star marks gold that the server has not confirmed: 1000 + 200 shows as "1200*", and as
    // "1200" once the answer is in.
    EXPECT_EQ(ledger().GoldText(), "1200*");
    drain();
    EXPECT_EQ(storedOperations().size(), 0u);
    EXPECT_EQ(ledger().GoldText(), "1200");
}

TEST_F(PlayerGoldLedger, WhatWaitsIsSentAgainWithItsIdAfterARestartAndTheLogin) {
    // A server error is no verdict on the credit, so the operation stays in the list. A 200 answer
    // with status "fail" is one, and drops it.
    server.reply("addGold", 500, "down");
    const std::string id = ledger().Credit(300, "reward");
    scene.stepUntilIdle();
    ASSERT_EQ(server.received().size(), 1u);
    // A new run: the token is gone until the next login; nothing is sent before it.
    scene.data().token.clear();
    scene.restart();
    ASSERT_EQ(ledger().WaitingCount(), 1);
    // A few steps give the ledger the chance to send too early; the count of one request shows
    // that it did not.
    scene.driver().step(5);
    EXPECT_EQ(server.received().size(), 1u);
    server.reply("addGold", 200, R"({"status":"success","result":{"gold":1300}})");
    scene.data().token = "token-17";
    // This is a balance that does not yet contain the waiting credit, so the ledger must add the
    // 300 on top of it.
    ledger().ServerBalance(1000);
    ledger().LoggedIn();
    EXPECT_EQ(scene.local().Gold, 1300);  // the server's 1000 and the 300 on their way
    drain();
    // The login's merge of the progress goes first; then the credit, as it was sent before.
    std::vector<std::string> credits;
    for (const auto& request : server.received())
        if (request.path == "/api/client/v1/user/addGold") credits.push_back(request.body);
    ASSERT_EQ(credits.size(), 2u);
    // Comparing whole bodies covers the amount and every other field along with the id, so the
    // repeat is the same operation and not a second credit.
    EXPECT_EQ(credits[1], credits[0]);
    EXPECT_NE(credits[1].find("\"operationId\":\"" + id + "\""), std::string::npos) << credits[1];
    // The server's list reads addGold (failed), syncProgress, addGold (repeated), which puts the
    // merge at index 1.
    EXPECT_EQ(server.received()[1].path, "/api/client/v1/user/syncProgress");
    EXPECT_EQ(scene.local().Gold, 1300);
}

TEST_F(PlayerGoldLedger, OnlyTheCurrentAccountsOperationsAreSentAndShown) {
    server.reply("addGold", {.delay = std::chrono::milliseconds(150)});
    ledger().Credit(100, "reward");
    ASSERT_TRUE(scene.client().IsBusy);
    // Another account logs in while it is on its way: its answer leaves this balance alone.
    scene.data().userID = "18";
    // The credit of 100 belongs to account 17, so account 18 sees 40 and not 140.
    ledger().ServerBalance(40);
    EXPECT_EQ(scene.local().Gold, 40);
    scene.stepUntilIdle();
    // Extra steps after the client is idle, so that an answer handled late would still show up in
    // the balance below.
    scene.driver().step(3);
    EXPECT_EQ(scene.local().Gold, 40);
    EXPECT_EQ(ledger().WaitingCount(), 0);
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(PlayerGoldLedger, ARefusedCreditDropsBackAndSaysSo) {
    server.reply("addGold", 200, R"({"status":"fail","message":"too much gold for now"})");
    ledger().Credit(4500, "pack");
    // The credit is shown before the server has answered: 1000 + 4500 = 5500. The refusal takes
    // the same 4500 off again.
    EXPECT_EQ(scene.local().Gold, 5500);
    drain();
    EXPECT_EQ(scene.local().Gold, 1000);
    EXPECT_EQ(scene.said(), "The server did not take 4500 gold: too much gold for now");
    EXPECT_EQ(storedOperations().size(), 0u);
}

TEST_F(PlayerGoldLedger, APaidActionAnswersOnceAndAnEndedAttemptGetsItsGoldBack) {
    int applied = 0;
    const std::int64_t attempt = ledger().NewAttempt();
    ledger().Spend(50, "undo", attempt, [&](GoldLedger::Answer answer, const std::string&) {
        // The comparison adds 1 for Applied and 0 for any other answer, so a total of 1 means it
        // was applied exactly once.
        applied += answer == GoldLedger::Answer::Applied;
    });
    EXPECT_TRUE(ledger().Waits("undo", attempt));
    drain();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(scene.local().Gold, 950);

    server.reply("consumeGold", {.delay = std::chrono::milliseconds(150)});
    const std::int64_t next = ledger().NewAttempt();
    // This callback counts every kind of answer, so a total that stays at 1 shows it was not
    // called at all after its attempt ended.
    ledger().Spend(50, "undo", next, [&](GoldLedger::Answer, const std::string&) { ++applied; });
    ASSERT_TRUE(scene.client().IsBusy);
    // The spend had lowered the shown gold from 950 to 900. Its request has already left and
    // cannot be called back, so a refund must follow it to the server.
    ledger().EndAttempt(next);
    EXPECT_EQ(scene.local().Gold, 950);  // shown back at once
    drain();
    EXPECT_EQ(applied, 1);
    const auto received = server.received();
    // Two consumeGold requests, one for each spend, and then the refund of the second.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].path, "/api/client/v1/user/refundGold");
    EXPECT_EQ(scene.local().Gold, 950);
}

TEST_F(PlayerGoldLedger, ASessionOfItsOwnLeavesTheGamesOwnAlone) {
    // The singletons are compared with their own earlier values, not with zero, because other code
    // in the same process may have filled them.
    const std::size_t gamesOperations = GoldLedger::GetInstance().Operations().size();
    const std::int32_t gamesGold = LocalData::GetInstance().Gold;
    ledger().Credit(200, "reward");
    drain();
    EXPECT_EQ(scene.local().Gold, 1200);
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_EQ(GoldLedger::GetInstance().Operations().size(), gamesOperations);
    EXPECT_EQ(LocalData::GetInstance().Gold, gamesGold);
}

// The game's own store, put in place for a test and taken away after it.
class GamesStore {
public:
    // The stores in use are remembered first; the new ones are put in place in the body, when the
    // members below are already built.
    GamesStore() : before_(SaveStore::Values()), credentialsBefore_(SaveStore::Credentials()) {
        SaveStore::Use(&values, &credentials);
    }
    // Runs before the members are destroyed, so SaveStore is not left pointing at stores that are
    // gone.
    ~GamesStore() { SaveStore::Use(before_, credentialsBefore_); }

    TempFolder folder;
    platform::KeyValueStore values{folder / "games.db"};
    platform::CredentialStore credentials{folder / "credentials", platform::CredentialStore::Backend::FileOnly};

private:
    platform::KeyValueStore* before_;
    platform::CredentialStore* credentialsBefore_;
};

TEST_F(PlayerGoldLedger, TheSessionsSaveReadsAndWritesTheSessionsStoreOnly) {
    GamesStore games;
    // The two stores disagree on purpose, 50 against 7 and skin 1 against skin 2, so a read from
    // the wrong one shows in the value.
    games.values.setInt("levelCurMax", 50);
    games.values.setInt("playerState1", 1);
    platform::KeyValueStore& own = *scene.session().store;
    own.setInt("levelCurMax", 7);
    own.setInt("playerState2", 1);
    own.setInt("levelStep3", 41);
    // Stored with the fingerprint of the current grid of level 3, so the 41 steps count as made on
    // that grid.
    own.setString("levelGrid3", MapContainer::GridFingerprint(3));

    LocalData& save = scene.local();
    save.LoadLocalData();
    EXPECT_EQ(save.levelCurMax, 7);
    // The 1 at index 2 comes from the session's store. The 0 at index 1 shows that the
    // playerState1 in the game's store was not read.
    EXPECT_EQ(save.playerState, (std::array<std::int32_t, 3>{2, 0, 1}));
    EXPECT_EQ(save.levelStep[3], 41);
    save.levelStep[4] = 12;
    save.SaveLocalData();

    platform::KeyValueStore reread(scene.path());
    EXPECT_EQ(reread.getInt("levelStep4", 0), 12);
    EXPECT_EQ(reread.getInt("gold", 0), 1000);
    EXPECT_TRUE(reread.hasKey("loginHour"));
    for (const char* key : {"gold", "levelStep4", "levelGrid4", "goldState0", "loginHour", "loginTimes"})
        EXPECT_FALSE(games.values.hasKey(key)) << key;
    EXPECT_EQ(games.values.getInt("levelCurMax", 0), 50);
}

TEST_F(PlayerGoldLedger, TheSessionsAccountDataKeepsToTheSessionsStores) {
    GamesStore games;
    games.values.setString("userAccount", "games@example.com");
    games.values.setInt("userDataRemember", 0);
    ASSERT_TRUE(games.credentials.set("userPasswrod", "games-secret"));
    scene.session().store->setString("userAccount", "own@example.com");
    ASSERT_TRUE(scene.session().credentials->set("userPasswrod", "own-secret"));

    DataLogin& data = scene.data();
    data.LoadLocalUserData();
    EXPECT_EQ(data.userAccount, "own@example.com");
    EXPECT_EQ(data.userPasswrod, "own-secret");
    // The session's store has no such key, so the 1 is a default; the game's store would have
    // given 0.
    EXPECT_EQ(data.userDataRemember, 1);
    data.userPasswrod = "new-secret";
    data.SaveLocalUserData();
    // The fixture set this id in memory, so finding it in the file shows that the save wrote it
    // there.
    EXPECT_EQ(platform::KeyValueStore(scene.path()).getString("userID", ""), "17");
    EXPECT_EQ(scene.session().credentials->get("userPasswrod").value_or(""), "new-secret");
    EXPECT_FALSE(games.values.hasKey("userID"));
    EXPECT_FALSE(games.values.hasKey("LoginType"));
    EXPECT_EQ(games.credentials.get("userPasswrod").value_or(""), "games-secret");
}

TEST_F(PlayerGoldLedger, AMergedProgressPutsTheWornSkinOnThroughTheSession) {
    std::vector<int> worn;
    scene.session().skinWorn = [&](int skin) { worn.push_back(skin); };
    const std::int32_t gamesSkin = GameController::GetInstance().curPlayerID;
    server.reply("syncProgress", 200,
                 R"({"status":"success","result":{"levelCurMax":4,"levelStep":[],"skins":[0,2],"skin":2}})");
    scene.progress().LoggedIn();
    test_support::stepUntil([this] { return !scene.progress().Waiting() && !scene.client().IsBusy; },
                            [this] { scene.driver().step(); }, std::chrono::seconds(10), std::chrono::milliseconds(1));
    // Comparing the whole list also proves that the hook was called once and not again for the
    // other owned skin.
    EXPECT_EQ(worn, std::vector<int>{2});
    // The worn skin is 2, an owned one 1 and a missing one 0, so skins 0 and 2 with 2 worn give
    // {1, 0, 2}.
    EXPECT_EQ(scene.local().playerState, (std::array<std::int32_t, 3>{1, 0, 2}));
    EXPECT_EQ(scene.local().levelCurMax, 4);
    EXPECT_EQ(GameController::GetInstance().curPlayerID, gamesSkin);
}

// The puzzle screen's payer in a session of its own: an account holder's undo waits for the
// server, one at a time, is held while the screen is paused and never given after its
// attempt ended; a refusal says so; a visitor pays from the session's save at once.
TEST_F(PlayerGoldLedger, ThePuzzleScreensPaymentsGoThroughItsSession) {
    const std::size_t gamesOperations = GoldLedger::GetInstance().Operations().size();
    const std::int32_t gamesGold = LocalData::GetInstance().Gold;
    std::vector<std::string> shortTexts;
    bool paused = false;
    int given = 0, refused = 0, changes = 0;
    // The callbacks capture by reference, so setting paused later in the test changes what the
    // payer sees the next time it asks.
    PaidActions paid({[&](const std::string& text) { shortTexts.push_back(text); }, [&] { ++changes; },
                      [&] { return paused; }});
    paid.UseSession(&scene.session());
    paid.Listen();
    paid.NewAttempt();
    const auto undo = [&] { return paid.Pay("undo", 50, "visitor short", [&] { ++given; }, [&] { ++refused; }); };

    ASSERT_TRUE(paid.Account());
    server.reply("consumeGold", {.delay = std::chrono::milliseconds(150)});
    EXPECT_TRUE(undo());
    EXPECT_TRUE(paid.OnItsWay("undo"));
    // The second press is turned away while the first payment is open, so the gold falls by 50
    // once, to 950.
    EXPECT_FALSE(undo()) << "one press, one payment";
    paused = true;
    // The ledger has its answer by the end of this, but the payer keeps the undo back until
    // Resume().
    drain();
    EXPECT_EQ(given, 0) << "held while paused";
    EXPECT_EQ(scene.local().Gold, 950);
    EXPECT_GT(changes, 0);
    paused = false;
    paid.Resume();
    EXPECT_EQ(given, 1);
    EXPECT_FALSE(paid.OnItsWay("undo"));

    // An attempt that ends before the answer: nothing is given and the gold comes back.
    server.reply("consumeGold", {.delay = std::chrono::milliseconds(150)});
    EXPECT_TRUE(undo());
    // Starting a new attempt ends the one before it. The 50 taken for the undo comes back, 950 to
    // 900 to 950, and drain() also waits for the refund to go through.
    paid.NewAttempt();
    drain();
    EXPECT_EQ(given, 1);
    EXPECT_EQ(scene.local().Gold, 950);

    server.reply("consumeGold", 200, R"({"status":"fail","message":"not enough gold"})");
    EXPECT_TRUE(undo());
    drain();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(given, 1);
    // An account holder gets the game's own text, neither the server's message nor the visitor
    // text passed to Pay.
    EXPECT_EQ(shortTexts, std::vector<std::string>{LanguageData::GOLD_NOT_ENOUTH});

    // A visitor: from the session's save at once, or not at all.
    scene.data().LoginType = 0;
    ASSERT_FALSE(paid.Account());
    const std::size_t sent = server.received().size();
    // A visitor's undo is given before Pay returns, so there is nothing to drain: 950 - 50 = 900.
    EXPECT_TRUE(undo());
    EXPECT_EQ(given, 2);
    EXPECT_EQ(scene.local().Gold, 900);
    scene.local().Gold = 40;
    // 40 is less than the price of 50, so Pay returns false, shows the visitor text and gives
    // nothing.
    EXPECT_FALSE(undo());
    EXPECT_EQ(shortTexts.back(), "visitor short");
    EXPECT_EQ(given, 2);
    // Neither the paid undo nor the refused one sent a request.
    EXPECT_EQ(server.received().size(), sent);

    EXPECT_EQ(GoldLedger::GetInstance().Operations().size(), gamesOperations);
    EXPECT_EQ(LocalData::GetInstance().Gold, gamesGold);
}

}  // namespace
