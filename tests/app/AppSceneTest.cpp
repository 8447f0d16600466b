// The assembled game: the logo's hand-over, the login screen over the menu and the visitor
// entry through it, the wiring and names of the game scene, the remote-control setting, and a
// fresh start played into level 2.

#include "account/DataLogin.h"
#include "platform/engine/ui/Button.h"
#include "player/AudioManager.h"
#include "player/ViewShop.h"
#include "puzzle/ViewGame.h"
#include "screens/HandController.h"
#include "screens/TipsPanel.h"
#include "screens/ViewGameExit.h"
#include "screens/ViewLose.h"
#include "screens/ViewMenu.h"
#include "screens/ViewPause.h"
#include "screens/ViewSelect.h"
#include "screens/ViewSelectMap.h"
#include "screens/ViewWin.h"
#include "tests/app/AppTestSupport.h"

namespace {

using app_test::GameSceneTest;
namespace Key = platform::Key;

class AppSceneTest : public GameSceneTest {};

TEST_F(AppSceneTest, TheLogoHoldsTheLoadedGameUntilAKeyIsPressed) {
    StartOnLogo();
    EXPECT_EQ(scene().name(), "Logo");
    driver->advance(2.0);  // long enough for the game scene to load in the background
    EXPECT_EQ(scene().name(), "Logo");
    EXPECT_EQ(ViewController::GetInstance(), nullptr);

    driver->tapKey(Key::Space);  // any key
    driver->step(2);
    ASSERT_EQ(scene().name(), "Game");
    ASSERT_NE(ViewController::GetInstance(), nullptr);
    EXPECT_EQ(step(), UIStep::Menu);
    EXPECT_TRUE(shown("ViewMenu/buttonStart"));
    EXPECT_FALSE(shown("ViewlLoading"));
    EnterAsVisitor();
    Tap("ViewMenu/buttonStart");
    EXPECT_EQ(step(), UIStep::SelectLevel);
}

TEST_F(AppSceneTest, AKeyPressedWhileTheGameLoadsHandsOverTheMomentItIsReady) {
    StartOnLogo();
    driver->releaseKey(Key::P);  // held since before the start: its release counts
    for (int frame = 0; frame < 30 && scene().name() != "Game"; ++frame) driver->step();
    EXPECT_EQ(scene().name(), "Game");
}

// The scene starts on the menu with the login screen over it; on a device with no stored
// account the registration screen is open over both, and the menu's focus hand is put away.
TEST_F(AppSceneTest, AFreshDeviceStartsOnTheRegistrationScreenOverTheLoginAndTheMenu) {
    StartOnLoginScreen();
    EXPECT_EQ(step(), UIStep::Menu);
    EXPECT_TRUE(shown("ViewMenu"));
    EXPECT_TRUE(shown("ViewLogin"));
    EXPECT_TRUE(shown("ViewRegister"));
    EXPECT_FALSE(shown("ViewChangePassword"));
    EXPECT_FALSE(shown("HandController"));
    const platform::GameObject& root = *scene().root();
    int menu = -1, login = -1, registration = -1, tips = -1;
    for (int i = 0; i < root.childCount(); ++i) {
        const std::string& name = root.child(i)->name();
        if (name == "ViewMenu") menu = i;
        if (name == "ViewLogin") login = i;
        if (name == "ViewRegister") registration = i;
        if (name == "TipsPanel") tips = i;
    }
    EXPECT_LT(menu, login);
    EXPECT_LT(login, registration);
    EXPECT_LT(registration, tips);

    // The covered menu takes no taps and no keys meanwhile: a tap on its start button's place
    // reaches the registration screen, and a key goes to the field being edited there.
    const platform::GameObject* under =
        driver->engine().eventSystem().Raycast(driver->canvasCentreOf(*scene().FindAny("ViewMenu/buttonStart")));
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under->IsChildOf(scene().FindAny("ViewRegister"))) << under->name();
    Tap("ViewRegister/imgBackRect/textCode");
    driver->tapKey(Key::P);
    EXPECT_EQ(step(), UIStep::Menu);

    EnterAsVisitor();
    EXPECT_TRUE(shown("HandController/imgHand"));
    Tap("ViewMenu/buttonStart");
    EXPECT_EQ(step(), UIStep::SelectLevel);
}

TEST_F(AppSceneTest, TheGameEntersAsAVisitorThroughTheLoginScreenWithTheVisitorBalance) {
    app_test::LogCapture log(folder / "log.txt");
    store.setInt("LoginType", 1);
    store.setString("userID", "42");
    store.setInt("gold", 5000);  // a server account's balance from an earlier run
    store.setInt("goldVisitor", 321);
    Start();

    EXPECT_EQ(DataLogin::instance->LoginType, 0);
    EXPECT_EQ(store.getInt("LoginType", -1), 0);
    EXPECT_EQ(data().Gold, 321);
    EXPECT_EQ(AudioManager::instance->soundState, 1);
    EXPECT_FALSE(scene().FindAny("ViewMenu/buttonCopy")->activeSelf());
    EXPECT_FALSE(scene().FindAny("ViewLogin")->activeSelf());
    EXPECT_TRUE(log.contains("show banner ad"));
    EXPECT_EQ(step(), UIStep::Menu);
    EXPECT_FALSE(store.getString("visitorAcc", "").empty());
}

TEST_F(AppSceneTest, EveryPanelIsWiredAndNamedAfterItsField) {
    Start();
    ViewController& c = controller();
    const std::vector<std::pair<platform::Component*, std::string>> panels = {
        {c.startMenu, "ViewMenu"},   {c.exitPanel, "ViewGameExit"}, {c.selectLevel, "ViewSelect"},
        {c.selectMap, "ViewSelectMap"}, {c.game, "ViewGame"},       {c.tipsPanel, "TipsPanel"},
        {c.pausePanel, "ViewPause"}, {c.winPanel, "ViewWin"},       {c.losePanel, "ViewLose"},
        {c.shopPanel, "ViewShop"},   {c.hand, "HandController"}};
    for (const auto& [panel, name] : panels) {
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(panel->gameObject().name(), name);
    }
    // Only the menu is shown at the start.
    for (const auto& [panel, name] : panels) {
        if (name != "ViewMenu" && name != "HandController") {
            EXPECT_FALSE(panel->gameObject().activeSelf()) << name;
        }
    }
    EXPECT_EQ(c.hand->menu, c.startMenu);
    EXPECT_EQ(c.hand->shop, c.shopPanel);
    EXPECT_EQ(c.hand->game, c.game);
    EXPECT_EQ(scene().root()->child(0)->name(), "ViewController");
    EXPECT_EQ(scene().root()->child(scene().root()->childCount() - 1)->name(), "HandController");

    ViewShop& shop = *c.shopPanel;
    const std::vector<std::pair<platform::Component*, std::string>> shopFields = {
        {shop.buttonBack, "buttonBack"},     {shop.textGold, "textGold"},   {shop.buttonTypePlayer, "buttonTypePlayer"},
        {shop.buttonTypeGold, "buttonTypeGold"}, {shop.buttonP0, "buttonP0"}, {shop.buttonP1, "buttonP1"},
        {shop.buttonP2, "buttonP2"},         {shop.buttonG0, "buttonG0"},   {shop.buttonG1, "buttonG1"},
        {shop.buttonG2, "buttonG2"},         {shop.textGold1, "textGold1"}, {shop.textGold2, "textGold2"},
        {shop.buttonRefrush, "buttonRefrush"}};
    for (const auto& [field, name] : shopFields) {
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->gameObject().name(), name);
    }
    EXPECT_EQ(shop.objPlayer->name(), "objPlayer");
    EXPECT_EQ(shop.objGold->name(), "objGold");
    EXPECT_EQ(shop.buttonGold2->name(), "buttonGold2");
    EXPECT_EQ(shop.buttonOjb2[1]->name(), "buttonOjb2_1");
    EXPECT_NE(scene().FindAny(AndroidADAPI::OBJECT_NAME), nullptr);
}

TEST_F(AppSceneTest, WithTheRemoteControlModeOffTheHandStaysHiddenAndItsKeysDoNothing) {
    Start(0);
    EXPECT_FALSE(scene().FindAny("HandController/imgHand")->activeSelf());
    driver->tapKey(Key::P);
    driver->tapKey(Key::Escape);
    EXPECT_EQ(step(), UIStep::Menu);
}

TEST_F(AppSceneTest, WithTheRemoteControlModeOnTheKeysDriveTheMenu) {
    Start(1);
    EXPECT_TRUE(scene().FindAny("HandController/imgHand")->activeSelf());
    driver->tapKey(Key::Escape);
    EXPECT_EQ(step(), UIStep::ExitPanel);
    driver->tapKey(Key::Escape);
    EXPECT_EQ(step(), UIStep::Menu);
    driver->tapKey(Key::P);  // confirm on the start button
    EXPECT_EQ(step(), UIStep::SelectLevel);
}

// A fresh device: the first level under the guide. Right, up and down are blocked; left
// pushes the box onto the target; the result screen opens one second later with the reward
// of a first clear and the new-best badge; next starts level 2.
TEST_F(AppSceneTest, AFreshStartPlaysLevelOneUnderTheGuideAndGoesOnToLevelTwo) {
    Start();
    Tap("ViewMenu/buttonStart");
    ASSERT_EQ(step(), UIStep::SelectLevel);
    driver->advance(0.2);
    Tap("buttonLevel1");
    ASSERT_EQ(step(), UIStep::Game);
    ViewGame& game = *controller().game;
    EXPECT_EQ(GameController::GetInstance().currentLevel, 0);

    for (int key : {Key::RightArrow, Key::UpArrow, Key::DownArrow}) {
        driver->tapKey(key);
        driver->advance(0.3);
        EXPECT_EQ(game.curStep(), 0) << key;
    }
    driver->tapKey(Key::LeftArrow);
    EXPECT_EQ(game.curStep(), 1);
    EXPECT_EQ(game.currentCompleteNum(), game.targetNum());
    driver->advance(0.8);
    EXPECT_EQ(step(), UIStep::Game);  // the win waits one second
    driver->advance(0.3);
    ASSERT_EQ(step(), UIStep::Win);
    EXPECT_EQ(data().Gold, 200);
    EXPECT_EQ(labelText("ViewWin/frame/plateGold/textGold"), "200");
    EXPECT_TRUE(controller().winPanel->imageNewScore->gameObject().activeSelf());
    EXPECT_EQ(data().levelStep[0], 1);
    EXPECT_EQ(data().levelCurMax, 2);

    Tap("ViewWin/frame/buttonNext");
    EXPECT_EQ(step(), UIStep::Game);
    EXPECT_EQ(GameController::GetInstance().currentLevel, 1);
    EXPECT_EQ(game.curStep(), 0);
    EXPECT_FALSE(shown("ViewWin"));
}

}  // namespace
