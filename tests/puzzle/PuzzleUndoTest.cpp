// The undo history: step records, taking moves back, paying 50 gold as a visitor or through
// the server's consume-gold reply as an account holder.

#include <gtest/gtest.h>

#include <functional>

#include <chrono>

#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "account/EventName.h"
#include "account/NetClient.h"
#include "platform/json/Json.h"
#include "player/AudioManager.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "puzzle/Box.h"
#include "puzzle/core/Replay.h"
#include "puzzle/Player.h"
#include "puzzle/PrefabGoldJian.h"
#include "screens/TipsPanel.h"
#include "screens/ViewSystemTips.h"
#include "screens/ViewWin.h"
#include "tests/puzzle/PuzzleScene.h"
#include "tests/support/WaitUntil.h"

using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

class PuzzleUndo : public ::testing::Test {
protected:
    explicit PuzzleUndo(int gold = 1000) : scene(SceneOptions{.gold = gold}) {
        scene.startLevel(3);
        // A box to push onto a target and off it again.
        scene.loadBoard({"#######", "#@-$.-#", "#-----#", "#######"});
    }
    ViewGame& game() { return scene.game(); }
    LocalData& data() { return LocalData::GetInstance(); }
    void undo() { game().buttonStepBack->Press(); }

    PuzzleScene scene;
};

TEST_F(PuzzleUndo, StepRecordsHoldTheWayBackOfPlayerAndBox) {
    game().Move(Direction::RIGHT);  // walk
    game().Move(Direction::RIGHT);  // push onto the target
    ASSERT_GE(game().pBackXY().size(), 3u);
    EXPECT_EQ(game().pBackXY()[1], (ViewGame::StepRecord{1, 2, 1, 1}));
    EXPECT_EQ(game().bBackXY()[1], (ViewGame::StepRecord{-1, -1, -1, -1}));
    EXPECT_EQ(game().pBackXY()[2], (ViewGame::StepRecord{1, 3, 1, 2}));
    EXPECT_EQ(game().bBackXY()[2], (ViewGame::StepRecord{1, 4, 1, 3}));
    EXPECT_EQ(game().dirBackArray()[2], Direction::RIGHT);
}

TEST_F(PuzzleUndo, UndoingAPushOntoATargetGivesTheBoxItsNormalLookBack) {
    game().Move(Direction::RIGHT);
    game().Move(Direction::RIGHT);
    game().currentGameState = GameState::GamePlay;  // the only target is filled: keep playing
    game().CancelInvoke("WinGame");
    ASSERT_EQ(game().currentCompleteNum(), 1);
    const MapContainer::Grid pushed = game().snapshoot();

    undo();
    EXPECT_EQ(game().currentCompleteNum(), 0);
    EXPECT_EQ(scene.code(1, 3), 3);
    EXPECT_EQ(scene.code(1, 4), 5);
    EXPECT_EQ(scene.code(1, 2), 2);
    EXPECT_EQ(game().curStep(), 1);
    ASSERT_TRUE(game().boxes()[1][3]);
    EXPECT_EQ(game().boxes()[1][3]->image->sprite, game().boxes()[1][3]->normalSprite);
    EXPECT_EQ(data().GetGold(), 950);

    game().Move(Direction::RIGHT);
    EXPECT_EQ(game().snapshoot(), pushed);
}

TEST_F(PuzzleUndo, UndoingAPushOffATargetPutsTheBoxBackOnItWithItsSound) {
    scene.loadBoard({"#######", "#@*--.#", "#######"});
    game().Move(Direction::RIGHT);
    ASSERT_EQ(game().currentCompleteNum(), 0);
    scene.takeEffects();
    undo();
    EXPECT_EQ(scene.code(1, 2), 8);
    EXPECT_EQ(scene.code(1, 1), 2);
    EXPECT_EQ(game().currentCompleteNum(), 1);
    EXPECT_EQ(game().boxes()[1][2]->image->sprite, game().boxes()[1][2]->onTargetSprite);
    const auto played = scene.takeEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), scene.effect(AudioManager::SoundRight)), played.end());
}

TEST_F(PuzzleUndo, UndoOfAWalkMovesOnlyThePlayerAndFacesTheWayItWent) {
    game().Move(Direction::DOWN);
    game().Move(Direction::RIGHT);
    game().Move(Direction::UP);
    const MapContainer::Grid walked = game().snapshoot();
    undo();
    EXPECT_EQ(game().playerIndX(), 2);
    EXPECT_EQ(game().playerIndY(), 2);
    EXPECT_EQ(scene.code(1, 2), 0);
    EXPECT_EQ(scene.code(2, 2), 2);
    EXPECT_EQ(scene.code(1, 3), walked[1][3]);
    EXPECT_EQ(game().player()->objAni[0]->currentState(), "daiji_hou");
    EXPECT_EQ(game().player()->transform().localPosition, game().GetLocalPosition(2, 2));
}

TEST_F(PuzzleUndo, ANewMoveAfterUndoOverwritesTheHistoryFromThere) {
    game().Move(Direction::DOWN);
    game().Move(Direction::RIGHT);
    game().Move(Direction::RIGHT);
    undo();
    undo();
    ASSERT_EQ(game().curStep(), 1);
    game().Move(Direction::UP);  // the new step 2
    EXPECT_EQ(game().curStep(), 2);
    EXPECT_EQ(game().pBackXY()[2], (ViewGame::StepRecord{1, 1, 2, 1}));
    EXPECT_EQ(game().dirBackArray()[2], Direction::UP);
    undo();
    EXPECT_EQ(game().playerIndX(), 2);
    EXPECT_EQ(game().playerIndY(), 1);
    EXPECT_EQ(game().curStep(), 1);
}

TEST_F(PuzzleUndo, TheMoveStringLeavesOutTheStepsTakenBackAndOutlivesTheWin) {
    const MapContainer::Grid start = game().snapshoot();
    EXPECT_EQ(game().MoveString(), "");
    game().Move(Direction::DOWN);
    game().Move(Direction::RIGHT);
    game().Move(Direction::RIGHT);
    game().Move(Direction::DOWN);  // into the wall: no step
    EXPECT_EQ(game().MoveString(), "drr");
    undo();
    EXPECT_EQ(game().MoveString(), "dr");
    game().Move(Direction::UP);
    game().Move(Direction::RIGHT);  // pushes the box onto the target
    EXPECT_EQ(game().MoveString(), "druR");
    scene.driver().advance(ViewGame::WIN_DELAY + 0.1);
    ASSERT_TRUE(scene.shown("ViewWin"));
    EXPECT_EQ(game().MoveString(), "druR");
    EXPECT_EQ(puzzle::replayMoves(start, game().MoveString()), "");

    scene.startLevel(3);
    EXPECT_EQ(game().MoveString(), "");
}

TEST_F(PuzzleUndo, TheHistoryHasNoFixedLimit) {
    scene.loadBoard({"####", "#@-#", "####"});
    for (int k = 0; k < 5001; ++k) game().Move(k % 2 == 0 ? Direction::RIGHT : Direction::LEFT);
    ASSERT_EQ(game().curStep(), 5001);
    ASSERT_EQ(game().playerIndY(), 2);
    undo();
    EXPECT_EQ(game().curStep(), 5000);
    EXPECT_EQ(game().playerIndY(), 1);
    undo();
    EXPECT_EQ(game().playerIndY(), 2);
}

TEST_F(PuzzleUndo, AVisitorWithExactlyFiftyGoldUndoesOnceThenHasNone) {
    data().Gold = 50;
    game().Move(Direction::RIGHT);
    game().Move(Direction::DOWN);
    undo();
    EXPECT_EQ(data().GetGold(), 0);
    EXPECT_EQ(game().textGold->text, "0");
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().textStep->text, "1");
    // The floating -50.
    ASSERT_EQ(game().parentGoldJian()->childCount(), 2);  // mbPos and the indicator
    auto* indicator = game().parentGoldJian()->child(1)->GetComponent<PrefabGoldJian>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->textNum->text, "-50");
    EXPECT_EQ(scene.stores().values().getInt("gold", -1), 0);

    undo();
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(scene.tips().textInfo->text, "gold not enough50");
}

TEST_F(PuzzleUndo, AVisitorWithFortyNineGoldSeesTheMessageAndNothingElseChanges) {
    data().Gold = 49;
    game().Move(Direction::RIGHT);
    const MapContainer::Grid before = game().snapshoot();
    undo();
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::TipsPanel);
    EXPECT_TRUE(scene.shown("TipsPanel"));
    EXPECT_EQ(scene.tips().textInfo->text, "gold not enough50");
    EXPECT_EQ(data().GetGold(), 49);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(game().snapshoot(), before);
}

TEST_F(PuzzleUndo, WithoutAStepOnlyTheClickSounds) {
    scene.takeEffects();
    undo();
    EXPECT_EQ(scene.takeEffects(), std::vector<platform::ClipId>{scene.effect(AudioManager::SoundButtonClick)});
    EXPECT_EQ(data().GetGold(), 1000);

    // After a restart the history is empty again.
    game().Move(Direction::RIGHT);
    game().buttonAgain->Press();
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().pBackXY().size(), 1u);
    undo();
    EXPECT_EQ(data().GetGold(), 1000);
}

TEST_F(PuzzleUndo, OverAnotherScreenTheUndoButtonDoesNothing) {
    game().Move(Direction::RIGHT);
    scene.controller().currentUIStep = UIStep::Pause;
    scene.takeEffects();
    undo();
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_TRUE(scene.takeEffects().empty());
}

// An account holder pays through the server; the step comes back with its confirmation.
class PuzzleUndoAccount : public ::testing::Test {
protected:
    PuzzleUndoAccount() : scene(SceneOptions{.serverUrl = server.baseUrl(), .gold = 120}) {
        DataLogin::instance->LoginType = 1;
        DataLogin::instance->SetTokne("token-1");
        DataLogin::instance->SetUserID("17");
        scene.startLevel(3);
        scene.loadBoard({"#####", "#@--#", "#####"});
    }
    ViewGame& game() { return scene.game(); }
    LocalData& data() { return LocalData::GetInstance(); }
    void waitForServer() {
        test_support::stepUntil([] { return !NetClient::instance->IsBusy; }, [this] { scene.driver().step(); },
                                std::chrono::seconds(10), std::chrono::milliseconds(1));
    }

    account_test::GameServer server;
    PuzzleScene scene;
};

TEST_F(PuzzleUndoAccount, TheClickAsksTheServerAndTheConfirmationTakesTheStepBack) {
    game().Move(Direction::RIGHT);
    game().buttonStepBack->Press();
    EXPECT_EQ(DataLogin::instance->CurConsumeGoldIndex, 99);
    EXPECT_EQ(DataLogin::instance->CurGoldConsumeNum, 50);
    EXPECT_EQ(game().curStep(), 1);
    // The balance counts the payment on its way and says so; the undo takes no second press.
    EXPECT_EQ(data().GetGold(), 70);
    EXPECT_EQ(game().textGold->text, "70*");
    EXPECT_FALSE(game().buttonStepBack->interactable);
    game().buttonStepBack->Press();

    waitForServer();
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/client/v1/user/consumeGold");
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().playerIndY(), 1);
    EXPECT_EQ(data().GetGold(), 70);
    EXPECT_EQ(game().textGold->text, "70");
    EXPECT_TRUE(game().buttonStepBack->interactable);
}

TEST_F(PuzzleUndoAccount, ARefusedPaymentChangesNothing) {
    server.reply("consumeGold", 200, R"({"status":"fail","message":"gold not enough"})");
    game().Move(Direction::RIGHT);
    game().buttonStepBack->Press();
    waitForServer();
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(data().GetGold(), 120);
}

TEST_F(PuzzleUndoAccount, WithTooLittleGoldNoRequestGoesOut) {
    data().Gold = 49;
    game().Move(Direction::RIGHT);
    game().buttonStepBack->Press();
    EXPECT_FALSE(NetClient::instance->IsBusy);
    EXPECT_EQ(scene.tips().textInfo->text, "gold not enough");
    EXPECT_TRUE(server.received().empty());
}

TEST_F(PuzzleUndoAccount, AConfirmationForAnotherScreenIsIgnored) {
    game().Move(Direction::RIGHT);
    DataLogin::instance->CurConsumeGoldIndex = 1;  // a skin bought in the shop
    EventManage::Instance().Event(EventName::Net_ConsumeGold_Success);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(data().GetGold(), 120);
}

// Restart, the menu, a win: the attempt is over, its undo is not made and its gold comes back.
TEST_F(PuzzleUndoAccount, AConfirmationAfterTheAttemptEndedMovesNothingAndGivesTheGoldBack) {
    struct Ending {
        std::string name;
        std::function<void()> end;
        std::int32_t stepsAfter;  // the restart counts from 0; the menu leaves the count as it was
        int playerRow;            // ... and the player where the move took it
    };
    const std::vector<Ending> endings = {
        {"restart", [this] {
             game().buttonAgain->Press();
             scene.loadBoard({"#####", "#@--#", "#####"});
         }, 0, 1},
        {"menu", [this] { game().Clear(); }, 1, 2},
    };
    for (const auto& [name, end, stepsAfter, playerRow] : endings) {
        SCOPED_TRACE(name);
        server.reply("consumeGold", {.delay = std::chrono::milliseconds(150)});
        game().InitGame();
        scene.loadBoard({"#####", "#@--#", "#####"});
        const std::size_t before = server.received().size();
        game().Move(Direction::RIGHT);
        game().buttonStepBack->Press();
        test_support::stepUntil([] { return NetClient::instance->IsBusy; }, [this] { scene.driver().step(); },
                                std::chrono::seconds(10), std::chrono::milliseconds(1));
        end();
        EXPECT_EQ(data().GetGold(), 120);  // shown back at once
        test_support::stepUntil([] { return GoldLedger::GetInstance().WaitingCount() == 0 && !NetClient::instance->IsBusy; },
                                [this] { scene.driver().step(); }, std::chrono::seconds(10), std::chrono::milliseconds(1));
        const auto received = server.received();
        ASSERT_EQ(received.size(), before + 2);
        EXPECT_EQ(received[before].path, "/api/client/v1/user/consumeGold");
        EXPECT_EQ(received[before + 1].path, "/api/client/v1/user/refundGold");
        // The refund names the spend it gives back.
        const std::optional<platform::Json> spend = platform::parseJson(received[before].body);
        const std::optional<platform::Json> refund = platform::parseJson(received[before + 1].body);
        ASSERT_TRUE(spend && refund);
        EXPECT_EQ(refund->value("refundOf", "?"), spend->value("operationId", "!")) << received[before + 1].body;
        EXPECT_EQ(game().curStep(), stepsAfter);
        EXPECT_EQ(scene.code(1, playerRow), 2);
        EXPECT_EQ(data().GetGold(), 120);
    }
}

// Paid while paused: the step comes back when play goes on, not before.
TEST_F(PuzzleUndoAccount, AConfirmationDuringThePauseIsGivenWhenPlayGoesOn) {
    server.reply("consumeGold", {.delay = std::chrono::milliseconds(150)});
    game().Move(Direction::RIGHT);
    game().buttonStepBack->Press();
    game().buttonPause->Press();
    ASSERT_EQ(game().currentGameState, GameState::GamePause);
    waitForServer();
    scene.driver().step(3);
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_EQ(data().GetGold(), 70);
    game().SetGameState(GameState::GamePlay);  // the pause screen's continue
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().playerIndY(), 1);
    EXPECT_EQ(data().GetGold(), 70);
}

// An account holder's skip is reported to the server, which takes its price and pays its
// reward in one; the board waits for the answer and neither moves nor restarts meanwhile.
TEST_F(PuzzleUndoAccount, ASkipWaitsForTheServerThenReachesItsResult) {
    scene.loadBoard({"#######", "#@-$.-#", "#######"});
    server.reply("reportSkip", {.delay = std::chrono::milliseconds(200)});
    game().buttonJump->Press();
    EXPECT_EQ(data().GetGold(), 30);  // 100 paid, 10 paid back
    scene.key(Direction::RIGHT);
    game().buttonPause->Press();
    game().buttonJump->Press();
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(game().currentGameState, GameState::GameWait);

    waitForServer();
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/client/v1/user/reportSkip");
    EXPECT_EQ(received[0].body.rfind(R"({"userId":"17","level":3,"attempt":")", 0), 0u) << received[0].body;
    EXPECT_EQ(data().GetGold(), 30);
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    scene.driver().advance(1.1);
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Win);
    EXPECT_EQ(scene.win().textTitle->text, "Level skipped");
    EXPECT_EQ(scene.win().textGold->text, "10");
    EXPECT_EQ(data().GetGold(), 30);  // the result screen pays nothing more
    int reports = 0;
    for (const auto& request : server.received()) {
        if (request.path == received[0].path) ++reports;
        else EXPECT_EQ(request.path, "/api/client/v1/user/records");  // the best of all players
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(PuzzleUndoAccount, ASkipTheServerRefusesGivesTheLevelBack) {
    server.reply("reportSkip", 200, R"({"status":"fail","message":"gold not enough"})");
    game().buttonJump->Press();
    waitForServer();
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_EQ(data().GetGold(), 120);
    EXPECT_EQ(scene.tips().textInfo->text, "gold not enough");
    scene.tips().ClosePanel();  // the board takes no keys under the message panel
    scene.driver().step();
    scene.key(Direction::RIGHT);
    EXPECT_EQ(game().curStep(), 1);
}

// No answer (a server error, no network): the skip waits and is sent again until answered.
TEST_F(PuzzleUndoAccount, ASkipWithoutAnswerIsSentAgainUntilTheServerAnswers) {
    scene.loadBoard({"#######", "#@-$.-#", "#######"});
    server.reply("reportSkip", 500, "oops");
    game().buttonJump->Press();
    waitForServer();
    EXPECT_EQ(game().currentGameState, GameState::GameWait);
    EXPECT_EQ(data().GetGold(), 30);
    server.reply("reportSkip", 200, R"({"status":"success","result":{"gold":30,"reward":10,"price":100,"levelCurMax":1}})");
    test_support::stepUntil([this] { return game().currentGameState == GameState::GameWin; },
                            [this] { scene.driver().step(); }, std::chrono::seconds(10), std::chrono::milliseconds(2));
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, received[1].body);  // the same operation, the same id
    EXPECT_EQ(data().GetGold(), 30);
}

// A skip still waiting may be left with a restart: no result screen comes. The report may
// have reached the server, which then opened the next level: the skip stands, and the message
// line says so when the answer comes.
TEST_F(PuzzleUndoAccount, ARestartLeavesASkipThatWaitsAndTheSkipStands) {
    data().levelCurMax = 4;
    server.reply("reportSkip", {.status = 200,
                                .body = R"({"status":"success","result":{"gold":30,"reward":10,"price":100,"levelCurMax":5}})",
                                .delay = std::chrono::milliseconds(150)});
    game().buttonJump->Press();
    game().buttonAgain->Press();
    scene.loadBoard({"#####", "#@--#", "#####"});
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_EQ(data().GetGold(), 30);
    test_support::stepUntil([] { return GoldLedger::GetInstance().WaitingCount() == 0 && !NetClient::instance->IsBusy; },
                            [this] { scene.driver().step(); }, std::chrono::seconds(10), std::chrono::milliseconds(1));
    ASSERT_NE(ViewSystemTips::instance, nullptr);
    EXPECT_EQ(ViewSystemTips::instance->textTips->text, GoldLedger::SKIP_GIVEN_LATER);
    EXPECT_EQ(data().levelCurMax, 5);
    scene.driver().advance(1.5);
    EXPECT_EQ(game().currentGameState, GameState::GamePlay);
    EXPECT_EQ(scene.controller().currentUIStep, UIStep::Game);
    EXPECT_EQ(data().GetGold(), 30);
    EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace
