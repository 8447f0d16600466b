// Help on the puzzle screen, played by touch on the real game scene: tap to walk, tap a box
// and a cell to push it there, hints followed to the end, dead ends reported only when
// proven.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "puzzle/Box.h"
#include "puzzle/Player.h"
#include "platform/background/BackgroundTask.h"
#include "puzzle/assist/Paths.h"
#include "screens/ViewSystemTips.h"
#include "tests/puzzle/assist/OffSolution.h"
#include "tests/puzzle/PuzzleScene.h"
#include "tests/support/WaitUntil.h"
#include "tools/levels/Catalogue.h"
#include "puzzle/core/Solver.h"

using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

const std::vector<leveltool::CatalogueEntry>& catalogue() {
    static const std::vector<leveltool::CatalogueEntry> entries = [] {
        std::string text, error;
        if (!leveltool::readTextFile(CRATELINE_LEVELS_TEXT, text, error)) throw std::runtime_error(error);
        return leveltool::parseCatalogue(text).entries;
    }();
    return entries;
}

class PuzzleAssist : public ::testing::Test {
protected:
    explicit PuzzleAssist(SceneOptions options = {.gold = 100000}) : scene(options) { scene.startLevel(3); }
    ViewGame& game() { return scene.game(); }
    platform::HeadlessDriver& driver() { return scene.driver(); }

    // A tap on the centre of a board cell, where the board is drawn now.
    void tapCell(int line, int row) {
        const platform::Vec2 canvas = game().CellCanvasPoint(line, row);
        driver().pointerDown(canvas);
        driver().pointerUp(canvas);
    }
    // Steps frames until the walk has ended and the solver has nothing left to do. A hint is
    // searched beside the frames, by the clock: frames are stepped until it answers.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (atWork() && std::chrono::steady_clock::now() < until) driver().step();
        ASSERT_FALSE(atWork()) << "help still at work";
    }
    bool atWork() {
        return game().currentGameState == GameState::GamePlay &&
               (game().Walking() || game().session.advisor().busy() || game().session.hint().asked);
    }
    std::string messageLine() {
        ViewSystemTips* tips = ViewSystemTips::instance;
        return tips && tips->gameObject().activeSelf() && tips->textTips ? tips->textTips->text : std::string();
    }
    platform::Color boxLook(int line, int row) {
        Box* box = game().boxes()[line][row].get();
        return box && box->image ? box->image->color : platform::Color{};
    }
    static bool isNormal(platform::Color c) { return c.r == 1 && c.g == 1 && c.b == 1; }
    bool noBoxMarked() {
        for (int line = 0; line < MapContainer::LINE_TOTAL; ++line)
            for (int row = 0; row < MapContainer::ROW_TOTAL; ++row)
                if (!isNormal(boxLook(line, row))) return false;
        return true;
    }

    PuzzleScene scene;
};

TEST_F(PuzzleAssist, ATapWalksTheShorterOfTwoRoutesOneMovePerCell) {
    // Round the wall block to line 3, row 5: 6 moves over the top, 8 along the bottom.
    scene.loadBoard({"", "#######", "#-----#", "#@###-#", "#-###-#", "#-----#", "#######", "####", "#$.#", "####"});
    tapCell(3, 5);
    EXPECT_TRUE(game().Walking());
    driver().step();
    EXPECT_EQ(game().curStep(), 1);
    EXPECT_TRUE(game().player()->sliding());  // the step glides
    driver().advance(0.05);
    EXPECT_EQ(game().curStep(), 1);  // and the next one waits for it
    settle();
    EXPECT_EQ(game().playerIndX(), 3);
    EXPECT_EQ(game().playerIndY(), 5);
    EXPECT_EQ(game().curStep(), 6);
    // Every cell is a step of its own that undo takes back: the last one came from above.
    EXPECT_EQ(game().pBackXY()[6], (ViewGame::StepRecord{3, 5, 2, 5}));
}

TEST_F(PuzzleAssist, AKeyOrANewTapStopsTheWalkAfterItsCurrentStep) {
    scene.loadBoard({"", "##########", "#@-------#", "##########", "####", "#$.#", "####"});
    tapCell(2, 8);
    driver().step();  // the first step is taken at once
    ASSERT_EQ(game().curStep(), 1);
    driver().tapKey(platform::Key::UpArrow);  // into the wall: no move, but the walk ends
    settle();
    EXPECT_EQ(game().curStep(), 1);
    driver().advance(0.5);  // the step's glide ends

    tapCell(2, 8);
    driver().step();
    ASSERT_EQ(game().curStep(), 2);
    tapCell(2, 8);  // a second tap while walking only stops
    settle();
    EXPECT_EQ(game().curStep(), 2);
    EXPECT_EQ(game().playerIndY(), 3);
}

TEST_F(PuzzleAssist, ATapWhereThePlayerCannotGoDoesNothing) {
    scene.loadBoard({"", "########", "#@-$--.#", "########"});
    for (auto [line, row] : {std::pair{2, 5}, std::pair{1, 3}, std::pair{0, 0}, std::pair{2, 1}}) {
        tapCell(line, row);
        settle();
    }
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(messageLine(), "");
}

TEST_F(PuzzleAssist, ATappedBoxIsPushedToATappedCellRoundATurn) {
    scene.loadBoard({"", "#######", "#-----#", "#@$---#", "#-----#", "#--.--#", "#######"});
    tapCell(3, 2);
    EXPECT_FALSE(isNormal(boxLook(3, 2)));  // chosen
    tapCell(5, 4);
    settle();
    // Right twice, the player steps round, down twice: 4 pushes in 6 moves.
    EXPECT_EQ(scene.code(5, 4), 3);
    EXPECT_EQ(game().curStep(), 6);
    EXPECT_TRUE(isNormal(boxLook(5, 4)));
    EXPECT_EQ(game().session.selectedBox(), -1);
}

TEST_F(PuzzleAssist, APushWithNoPathSaysSoAndMovesNothing) {
    // The box stands against the top wall: it can only slide sideways.
    scene.loadBoard({"", "#######", "#--$--#", "#-----#", "#-@-.-#", "#######"});
    tapCell(2, 3);
    tapCell(4, 3);
    settle();
    EXPECT_EQ(messageLine(), ViewGame::NO_PUSH_PATH_MESSAGE);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(scene.code(2, 3), 3);
    tapCell(2, 3);  // a second tap on the chosen box lets it go
    EXPECT_TRUE(isNormal(boxLook(2, 3)));
}

// The chosen box is let go by an undo, whether the step taken back moved it or only the
// player, and by a restart: no box keeps the chosen look and the next tap on a cell walks.
TEST_F(PuzzleAssist, AnUndoOrARestartLetsTheChosenBoxGo) {
    enum class Then { UndoPush, UndoWalk, Restart };
    for (Then then : {Then::UndoPush, Then::UndoWalk, Then::Restart}) {
        SCOPED_TRACE(static_cast<int>(then));
        scene.loadBoard({"", "#######", "#-@$-.#", "#-----#", "#######"});
        scene.key(then == Then::UndoWalk ? Direction::DOWN : Direction::RIGHT);
        settle();
        const int boxRow = then == Then::UndoWalk ? 3 : 4;
        tapCell(2, boxRow);
        ASSERT_FALSE(isNormal(boxLook(2, boxRow)));
        if (then == Then::Restart) game().buttonAgain->Press();
        else game().buttonStepBack->Press();
        settle();
        EXPECT_EQ(game().session.selectedBox(), -1);
        for (int line = 0; line < MapContainer::LINE_TOTAL; ++line)
            for (int row = 0; row < MapContainer::ROW_TOTAL; ++row)
                if (game().boxes()[line][row]) {
                    EXPECT_TRUE(isNormal(boxLook(line, row))) << line << "," << row;
                }
        if (then == Then::Restart) continue;  // the level of the catalogue is back
        ASSERT_EQ(game().curStep(), 0);
        tapCell(3, 1);  // a walk, not a push of a box still chosen
        settle();
        EXPECT_EQ(scene.code(2, 3), 3);
        EXPECT_EQ(game().playerIndX(), 3);
        EXPECT_EQ(game().playerIndY(), 1);
        scene.startLevel(3);
    }
}

TEST_F(PuzzleAssist, HintsFromTheMiddleOfALevelFinishItInTheFewestMovesFromThere) {
    for (int index : {5, 23}) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        const auto& entry = catalogue().at(static_cast<std::size_t>(index));
        scene.startLevel(index);
        const std::size_t half = entry.solution.size() / 2;
        leveltool::Level position = entry.level;
        for (char letter : entry.solution.substr(0, half)) {
            leveltool::MoveLetter move{};
            ASSERT_TRUE(leveltool::parseMoveLetter(letter, move));
            game().Move(static_cast<Direction>(move.direction));
        }
        ASSERT_TRUE(assist::playMoves(position, entry.solution.substr(0, half)));
        const leveltool::SolveResult fromHere = leveltool::solveLevel(position);
        ASSERT_EQ(fromHere.status, leveltool::SolveStatus::Optimal);

        const int gold = LocalData::GetInstance().GetGold();
        int hints = 0;
        while (game().currentGameState == GameState::GamePlay && hints < 200) {
            driver().tapKey('h');
            settle();
            ++hints;
        }
        EXPECT_EQ(game().currentGameState, GameState::GameWin);
        EXPECT_EQ(game().curStep(), static_cast<int>(half) + fromHere.moveCount());
        EXPECT_EQ(hints, fromHere.pushes);  // one push per hint
        EXPECT_EQ(LocalData::GetInstance().GetGold(), gold - 50 * hints);
        driver().advance(1.5);
    }
}

TEST_F(PuzzleAssist, AHintNeedsFiftyGold) {
    LocalData::GetInstance().Gold = 49;
    scene.loadBoard({"", "#######", "#@-$-.#", "#######"});
    game().buttonHint->Press();
    settle();
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(LocalData::GetInstance().GetGold(), 49);
}

TEST_F(PuzzleAssist, DeadCornersFreezesAndDeadEndsOnlyTheSolverFindsAreReportedUntilUndo) {
    struct Case {
        const char* name;
        std::initializer_list<std::string> board;
        Direction push;
        std::vector<std::pair<int, int>> marked;
    };
    const Case cases[] = {
        {"a box pushed into a corner", {"", "######", "#-$@-#", "#--.-#", "######"}, Direction::LEFT, {{2, 1}}},
        {"two boxes frozen side by side on the wall",
         {"", "########", "#-$-$@.#", "#------#", "#-.----#", "########"}, Direction::LEFT, {{2, 2}, {2, 3}}},
        // Both boxes can then reach only the target at the lower right.
        {"a dead end only the solver finds", {"", "#######", "#-----#", "#-.--$#", "#-@$-.#", "#######"},
         Direction::RIGHT, {{3, 5}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.loadBoard(c.board);
        game().Move(c.push);
        settle();
        EXPECT_EQ(messageLine(), ViewGame::DEAD_END_MESSAGE);
        for (auto [line, row] : c.marked) EXPECT_FALSE(isNormal(boxLook(line, row))) << line << "," << row;
        game().buttonStepBack->Press();
        for (int line = 0; line < MapContainer::LINE_TOTAL; ++line)
            for (int row = 0; row < MapContainer::ROW_TOTAL; ++row)
                if (game().boxes()[line][row]) {
                    EXPECT_TRUE(isNormal(boxLook(line, row)));
                }
        driver().advance(2.0);  // the message line goes
    }
}

TEST_F(PuzzleAssist, NoPositionOfTheCatalogueSolutionsIsCalledADeadEnd) {
    ASSERT_EQ(catalogue().size(), 100u);
    for (const auto& entry : catalogue()) {
        SCOPED_TRACE("level " + std::to_string(entry.number));
        scene.startLevel(entry.number - 1);
        for (char letter : entry.solution) {
            leveltool::MoveLetter move{};
            ASSERT_TRUE(leveltool::parseMoveLetter(letter, move));
            game().Move(static_cast<Direction>(move.direction));
            if (move.push) settle();
            ASSERT_TRUE(noBoxMarked() && !game().session.advisor().deadEnd().dead()) << "after a push";
        }
        EXPECT_EQ(game().currentGameState, GameState::GameWin);
        EXPECT_NE(messageLine(), ViewGame::DEAD_END_MESSAGE);
        driver().advance(1.5);
    }
}

// Ten boxes in an open room: no hint search from here ends before a frame or two.
const std::initializer_list<std::string> kLongSearch = {
    "", "##############", "#------------#", "#-$-$-$-$-$--#", "#------------#", "#-#-#-#-#-#--#",
    "#------------#", "#-$-$-$-$-$--#", "#------------#", "#..........@-#", "##############"};

TEST_F(PuzzleAssist, AnythingDoneWhileAHintIsSearchedCancelsItAndNothingIsPaid) {
    struct Case {
        const char* what;
        std::function<void()> act;
        int cost;  // gold the action takes itself
    };
    const Case cases[] = {
        {"a move", [&] { driver().tapKey(platform::Key::UpArrow); }, 0},
        {"a move into the wall", [&] { driver().tapKey(platform::Key::DownArrow); }, 0},
        {"a tap on the board", [&] { tapCell(1, 5); }, 0},  // on a wall: nothing else happens
        {"an undo", [&] { game().buttonStepBack->Press(); }, ViewGame::UNDO_PRICE},
        {"a restart", [&] { game().buttonAgain->Press(); }, 0},
        {"a pause", [&] { game().buttonPause->Press(); }, 0},
        {"leaving the level", [&] { scene.controller().ShowOrHideUI(UIStep::Game, false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.startLevel(3);
        scene.loadBoard(kLongSearch);
        driver().tapKey(platform::Key::LeftArrow);  // one step, for the undo
        driver().advance(0.5);
        const int gold = LocalData::GetInstance().GetGold();
        const int steps = game().curStep();

        driver().tapKey('h');
        ASSERT_TRUE(game().SearchingHint());
        EXPECT_EQ(platform::BackgroundTask::threadsAlive(), 1);
        c.act();
        EXPECT_FALSE(game().SearchingHint());
        EXPECT_EQ(LocalData::GetInstance().GetGold(), gold - c.cost);
        // The search ends and its thread is joined.
        test_support::stepUntil([] { return platform::BackgroundTask::threadsAlive() == 0; },
                                [&] { game().hintSearch->reap(); }, std::chrono::seconds(30), std::chrono::milliseconds(1));
        EXPECT_EQ(platform::BackgroundTask::threadsAlive(), 0);
        // Long after the search would have answered: no hint was made or paid for.
        const int stepsAfter = game().curStep();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) driver().advance(0.05);
        EXPECT_EQ(LocalData::GetInstance().GetGold(), gold - c.cost);
        EXPECT_EQ(game().curStep(), stepsAfter);
        EXPECT_LE(stepsAfter, steps + 1);
        scene.controller().ShowOrHideUI(UIStep::Game, true);
    }
}

TEST_F(PuzzleAssist, HintsFromOffTheStoredSolutionFinishTheLevelWhenFollowed) {
    // The level with the most boxes, a box pushed aside half way along its stored solution.
    const leveltool::CatalogueEntry* most = &catalogue().front();
    for (const auto& entry : catalogue())
        if (entry.level.boxes.size() > most->level.boxes.size()) most = &entry;
    SCOPED_TRACE("level " + std::to_string(most->number));
    const auto moves = assist_test::movesOffSolution(*most, assist_test::pushCount(most->solution) / 2, 1);
    ASSERT_TRUE(moves);
    scene.startLevel(most->number - 1);
    for (char letter : *moves) {
        leveltool::MoveLetter move{};
        ASSERT_TRUE(leveltool::parseMoveLetter(letter, move));
        game().Move(static_cast<Direction>(move.direction));
    }
    driver().advance(1.0);
    ASSERT_EQ(game().curStep(), static_cast<int>(moves->size()));

    const int gold = LocalData::GetInstance().GetGold();
    int hints = 0;
    while (game().currentGameState == GameState::GamePlay && hints < 300) {
        driver().tapKey('h');
        test_support::stepUntil([&] { return !atWork(); }, [&] { driver().advance(0.02); }, std::chrono::seconds(30),
                                std::chrono::milliseconds(1));
        ASSERT_FALSE(atWork());
        ++hints;
    }
    EXPECT_EQ(game().currentGameState, GameState::GameWin);
    EXPECT_EQ(LocalData::GetInstance().GetGold(), gold - ViewGame::HINT_PRICE * hints);
    driver().advance(1.5);
}

TEST(PuzzleAssistGuide, TheFirstLevelGuideTakesNoTapsAndNoHints) {
    PuzzleScene guided(SceneOptions{.gold = 1000, .guideDone = false});
    guided.startLevel(0);
    ViewGame& game = guided.game();
    ASSERT_TRUE(game.GetGuidShow());
    // A tap on the cell right of the player, which it could walk to.
    const platform::Vec2 canvas = game.CellCanvasPoint(game.playerIndX(), game.playerIndY() + 1);
    guided.driver().pointerDown(canvas);
    guided.driver().pointerUp(canvas);
    guided.driver().tapKey('h');
    guided.driver().advance(1.0);
    EXPECT_EQ(game.curStep(), 0);
    EXPECT_EQ(LocalData::GetInstance().GetGold(), 1000);
}

// An account holder's hint is paid through the server, with its own marker.
class PuzzleAssistAccount : public ::testing::Test {
protected:
    PuzzleAssistAccount() : scene(SceneOptions{.serverUrl = server.baseUrl(), .gold = 120}) {
        DataLogin::instance->LoginType = 1;
        DataLogin::instance->SetTokne("token-1");
        DataLogin::instance->SetUserID("17");
        scene.startLevel(3);
        scene.loadBoard({"", "#######", "#@-$-.#", "#-----#", "#######"});
    }
    ViewGame& game() { return scene.game(); }
    void waitForServer() {
        test_support::stepUntil(
            [this] { return !NetClient::instance->IsBusy && !game().session.hintUnderWay(); },
                                [this] { scene.driver().step(); }, std::chrono::seconds(10),
                                std::chrono::milliseconds(1));
    }

    account_test::GameServer server;
    PuzzleScene scene;
};

TEST_F(PuzzleAssistAccount, TheHintIsMadeWhenTheServerHasTakenTheGold) {
    game().buttonHint->Press();
    waitForServer();
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/client/v1/user/consumeGold");
    EXPECT_EQ(DataLogin::instance->CurConsumeGoldIndex, ViewGame::HINT_CONSUME_INDEX);
    EXPECT_EQ(LocalData::GetInstance().GetGold(), 70);
    scene.driver().advance(1.0);
    // The shortest solution is rRR: the hint walks one cell and makes the first push.
    EXPECT_EQ(game().curStep(), 2);
    EXPECT_EQ(scene.code(2, 4), 3);
}

// The hint belongs to the attempt it was paid in: after a restart it is not made, and the
// gold the server took comes back.
TEST_F(PuzzleAssistAccount, ARestartWhileTheServerAnswersGivesTheGoldBackAndNoHint) {
    server.reply("consumeGold", {.delay = std::chrono::milliseconds(150)});
    game().buttonHint->Press();
    test_support::stepUntil([this] { return game().session.hint().awaitsGold; }, [this] { scene.driver().step(); },
                            std::chrono::seconds(10), std::chrono::milliseconds(1));
    EXPECT_FALSE(game().buttonHint->interactable);
    game().buttonAgain->Press();
    scene.loadBoard({"", "#######", "#@-$-.#", "#-----#", "#######"});
    test_support::stepUntil([] { return GoldLedger::GetInstance().WaitingCount() == 0 && !NetClient::instance->IsBusy; },
                            [this] { scene.driver().step(); }, std::chrono::seconds(10), std::chrono::milliseconds(1));
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].path, "/api/client/v1/user/refundGold");
    EXPECT_EQ(LocalData::GetInstance().GetGold(), 120);
    scene.driver().advance(3.0);
    EXPECT_EQ(game().curStep(), 0);
}

// Paid while paused: the hint is made when play goes on.
TEST_F(PuzzleAssistAccount, AHintPaidDuringThePauseIsMadeWhenPlayGoesOn) {
    server.reply("consumeGold", {.delay = std::chrono::milliseconds(150)});
    game().buttonHint->Press();
    test_support::stepUntil([this] { return game().session.hint().awaitsGold; }, [this] { scene.driver().step(); },
                            std::chrono::seconds(10), std::chrono::milliseconds(1));
    game().buttonPause->Press();
    ASSERT_EQ(game().currentGameState, GameState::GamePause);
    test_support::stepUntil([] { return GoldLedger::GetInstance().WaitingCount() == 0; }, [this] { scene.driver().step(); },
                            std::chrono::seconds(10), std::chrono::milliseconds(1));
    scene.driver().advance(1.0);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(LocalData::GetInstance().GetGold(), 70);
    game().SetGameState(GameState::GamePlay);
    scene.driver().advance(1.0);
    EXPECT_EQ(game().curStep(), 2);
    EXPECT_EQ(scene.code(2, 4), 3);
}

TEST_F(PuzzleAssistAccount, ARefusedPaymentMakesNoHint) {
    server.reply("consumeGold", 200, R"({"status":"fail","message":"gold not enough"})");
    game().buttonHint->Press();
    waitForServer();
    scene.driver().advance(1.0);
    EXPECT_EQ(game().curStep(), 0);
    EXPECT_EQ(LocalData::GetInstance().GetGold(), 120);
}

}  // namespace
