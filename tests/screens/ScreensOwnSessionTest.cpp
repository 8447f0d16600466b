// The shop, the level selection and the result screen in a scene whose screens are given a
// session of their own (its save, store, ledger, progress, account data and worn skin): what
// they show and change is that session's, and the game's own save, ledger and worn skin stay
// as they were. Nothing of the game is reset first.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "app/scene/BuildGamePanel.h"
#include "app/scene/GameSceneBuilders.h"
#include "app/scene/ScreenBuilders.h"
#include "assets/AssetPaths.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/store/KeyValueStore.h"
#include "player/GameSession.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"
#include "player/ViewShop.h"
#include "puzzle/GameController.h"
#include "puzzle/ViewGame.h"
#include "puzzle/core/Level.h"
#include "screens/PrefabButtonLevel.h"
#include "screens/TipsPanel.h"
#include "screens/ViewController.h"
#include "screens/ViewSelect.h"
#include "screens/ViewWin.h"
#include "tests/screens/ScreenScene.h"

using namespace platform;

namespace {

// The game's own save and ledger as a test finds them, to be compared afterwards.
struct GamesOwn {
    std::int32_t gold = LocalData::GetInstance().Gold;
    std::int32_t levelCurMax = LocalData::GetInstance().levelCurMax;
    std::array<std::int32_t, 3> skins = LocalData::GetInstance().playerState;
    decltype(LocalData::levelStep) bests = LocalData::GetInstance().levelStep;
    std::size_t operations = GoldLedger::GetInstance().Operations().size();
    int worn = GameController::GetInstance().curPlayerID;

    void expectUnchanged() const {
        const LocalData& save = LocalData::GetInstance();
        EXPECT_EQ(save.Gold, gold);
        EXPECT_EQ(save.levelCurMax, levelCurMax);
        EXPECT_EQ(save.playerState, skins);
        EXPECT_EQ(save.levelStep, bests);
        EXPECT_EQ(GoldLedger::GetInstance().Operations().size(), operations);
        EXPECT_EQ(GameController::GetInstance().curPlayerID, worn);
    }
};

// The screen controller, the puzzle screen, the level selection, the result screen, the
// message panel and the shop, all but the message panel in the session built here, beside the
// game's own account data and server client.
class OwnSessionScene {
public:
    OwnSessionScene() : store_(folder_.path() / "save.db") {
        session_.save = &save_;
        save_.UseSession(&session_);
        session_.store = &store_;
        ledger_.emplace(&session_);
        progress_.emplace(&session_);
        session_.gold = &*ledger_;
        session_.progress = &*progress_;
        session_.messages = [this](const std::string& text, float) { said_ = text; };
        session_.skinWorn = [this](int skin) { worn_ = skin; };

        driver_.engine().registerScene("Own", SceneRecipe([this](Scene& scene) {
            Engine& engine = scene.engine();
            const SpriteLoader sprite = [&engine](const std::string& path) {
                return engine.loadSprite(std::string(assets::kArtDirectory) + "/" + path);
            };
            GameObject& root = *scene.root();
            controller = BuildScreenController(root);
            const ServerSettings nowhere{"http://127.0.0.1:9", "100001", std::chrono::milliseconds(2000)};
            session_.account = BuildAccountData(root);
            session_.server = BuildServerClient(root, nowhere, &session_);
            // Built last, these are the game's own (DataLogin::instance, NetClient::instance).
            gamesAccount = BuildAccountData(root);
            gamesServer = BuildServerClient(root, nowhere);
            controller->UseSession(&session_);
            controller->game = BuildGamePanel(root, sprite);
            controller->selectLevel = BuildSelectPanel(root, sprite);
            controller->winPanel = BuildWinPanel(root, sprite);
            controller->shopPanel = BuildShopPanel(root, sprite);
            controller->tipsPanel = BuildTipsPanel(root, sprite);
            controller->game->UseSession(&session_);
            controller->selectLevel->UseSession(&session_);
            controller->winPanel->UseSession(&session_);
            controller->shopPanel->UseSession(&session_);
        }));
        driver_.engine().LoadScene("Own");
        driver_.step();
        ledger_->Load();
        progress_->Load();
    }

    HeadlessDriver& driver() { return driver_; }
    LocalData& save() { return save_; }
    int worn() const { return worn_; }
    std::string label(const std::string& name) { return driver_.scene().FindAny(name)->GetComponent<Label>()->text; }
    // The level button with this number (1..100), null when its page is not in view.
    PrefabButtonLevel* level(int number) {
        GameObject* button = driver_.scene().Find("buttonLevel" + std::to_string(number));
        return button ? button->GetComponent<PrefabButtonLevel>() : nullptr;
    }
    bool shown(const std::string& name) { return screens_test::isShown(driver_.scene(), name); }

    DataLogin& account() { return *session_.account; }
    NetClient& server() { return *session_.server; }

    ViewController* controller = nullptr;
    DataLogin* gamesAccount = nullptr;
    NetClient* gamesServer = nullptr;

private:
    screens_test::TempFolder folder_;
    KeyValueStore store_;
    LocalData save_;
    std::optional<GoldLedger> ledger_;
    std::optional<ProgressSync> progress_;
    std::string said_;
    int worn_ = -1;
    GameSession session_;
    HeadlessDriver driver_;
};

}  // namespace

TEST(ScreensOwnSession, AShopPurchasePaysFromTheSessionsSaveAndLeavesTheGamesOwnAlone) {
    OwnSessionScene s;
    const GamesOwn games;
    s.save().Gold = 1500;
    s.controller->ShowOrHideUI(UIStep::Shop, true);
    s.driver().step();
    EXPECT_EQ(s.label("ViewShop/counterGold/textGold"), "1500");

    s.controller->shopPanel->buttonP1->Press();
    EXPECT_EQ(s.save().Gold, 500);
    EXPECT_EQ(s.save().playerState[1], 1);
    EXPECT_EQ(s.label("ViewShop/counterGold/textGold"), "500");
    // Worn on the next press; the skin worn before is only owned now.
    s.driver().advance(1.5);  // the purchase's message closes
    s.controller->shopPanel->buttonP1->Press();
    EXPECT_EQ(s.save().playerState, (std::array<std::int32_t, 3>{1, 2, 0}));
    EXPECT_EQ(s.worn(), 1);
    games.expectUnchanged();

    // The back button goes back to the opener's step.
    s.controller->shopPanel->buttonBack->Press();
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_FALSE(s.shown("ViewShop"));
}

TEST(ScreensOwnSession, TheLevelSelectionShowsTheSessionsProgress) {
    OwnSessionScene s;
    const GamesOwn games;
    s.save().levelCurMax = 35;
    s.save().levelStep[31] = 12;
    s.controller->GotoScreen(UIStep::SelectLevel);
    s.driver().step();
    EXPECT_EQ(s.controller->selectLevel->curPage, 3);
    EXPECT_EQ(s.label("ViewSelect/textPage"), "4 / 10");
    for (int number : {32, 35, 36}) ASSERT_TRUE(s.level(number)) << "level " << number << " not in view";
    EXPECT_TRUE(s.level(35)->textNum->gameObject().activeSelf());
    EXPECT_FALSE(s.level(36)->textNum->gameObject().activeSelf());
    EXPECT_TRUE(s.level(32)->textBest->gameObject().activeSelf());
    EXPECT_EQ(s.level(32)->textBest->text, "best 12");
    games.expectUnchanged();
}

TEST(ScreensOwnSession, AWinIsRecordedAndPaidInTheSessionsSave) {
    OwnSessionScene s;
    const GamesOwn games;
    s.save().levelCurMax = 6;
    s.save().Gold = 1000;
    GameController::GetInstance().currentLevel = 5;
    s.controller->GotoScreen(UIStep::Game);
    std::array<std::string, puzzle::kLines> lines;
    lines[1] = "#@$.#";
    lines[2] = "#-####";
    lines[3] = "######";
    puzzle::Level level;
    ASSERT_FALSE(puzzle::parseGrid(lines, level));
    ViewGame& game = *s.controller->game;
    game.session.start(puzzle::tileGrid(level));
    game.session.move(Direction::RIGHT);
    ASSERT_TRUE(game.session.won());
    s.controller->ShowOrHideUI(UIStep::Win, true, "", 1);

    EXPECT_EQ(s.save().levelStep[5], 1);
    EXPECT_EQ(s.save().levelCurMax, 7);
    EXPECT_EQ(s.save().Gold, 1200);
    EXPECT_EQ(s.controller->winPanel->textGold->text, "200");
    EXPECT_EQ(game.textGold->text, "1200");
    games.expectUnchanged();

    // Next goes on to the level the win opened, through the screen switch.
    s.driver().step();
    s.controller->winPanel->buttonNext->Press();
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);
    EXPECT_EQ(GameController::GetInstance().currentLevel, 6);
    EXPECT_FALSE(s.shown("ViewWin"));
    EXPECT_TRUE(s.shown("ViewGame"));
}

TEST(ScreensOwnSession, TheGoldIsAskedForThroughTheSessionsLoggedInAccountAndItsServer) {
    OwnSessionScene s;
    ASSERT_EQ(DataLogin::instance, s.gamesAccount);
    ASSERT_EQ(NetClient::instance, s.gamesServer);
    s.account().LoginType = 1;
    s.account().token = "token-1";
    s.driver().advance(ViewController::GOLD_REFRESH_SECONDS - 1);
    EXPECT_EQ(s.server().currentState, NetClient::connectState::None);
    s.driver().advance(1.5);
    EXPECT_EQ(s.server().currentState, NetClient::connectState::GetGold);
    EXPECT_EQ(s.gamesServer->currentState, NetClient::connectState::None);
}
