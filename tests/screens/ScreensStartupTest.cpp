// The logo scene's background load and hand-over, the three-part loading animation, and the
// hint object that hides at the first tap.
#include <gtest/gtest.h>

#include "account/EventManage.h"
#include "app/scene/GameScene.h"
#include "app/scene/ScreenBuilders.h"
#include "assets/AssetPaths.h"
#include "platform/engine/anim/Animation.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/store/KeyValueStore.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"
#include "puzzle/GameController.h"
#include "screens/TipsHand.h"
#include "screens/ViewController.h"
#include "screens/ViewLogo.h"
#include "screens/ViewlLoading.h"
#include "tests/screens/ScreenScene.h"

namespace Key = platform::Key;
using platform::HeadlessDriver;
using platform::Scene;

namespace {

// A logo scene in front of a "Game" scene that takes five frames to build.
struct LogoRun {
    HeadlessDriver driver;
    LogoRun() {
        GameController::DEBUG = false;
        platform::Engine& engine = driver.engine();
        const SpriteLoader sprite = [&engine](const std::string& path) {
            return engine.loadSprite(std::string(assets::kArtDirectory) + "/" + path);
        };
        engine.registerScene("Logo", platform::SceneRecipe([sprite](Scene& s) { BuildLogoScene(s, sprite); }));
        std::vector<platform::SceneBuildStep> steps;
        for (int i = 0; i < 5; ++i)
            steps.push_back([i](Scene& s) { s.root()->CreateChild("gamePart" + std::to_string(i)); });
        engine.registerScene("Game", platform::SceneRecipe(steps));
        engine.LoadScene("Logo");
        driver.step();
    }
    std::string sceneName() { return driver.engine().scene().name(); }
};

}  // namespace

TEST(ScreensLogo, WaitsForAKeyOnceTheGameHasLoaded) {
    LogoRun run;
    run.driver.step(30);
    EXPECT_EQ(run.sceneName(), "Logo");
    ViewLogo* logo = run.driver.scene().FindObjectOfType<ViewLogo>();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(logo->async);
    EXPECT_FLOAT_EQ(logo->async->progress(), 0.9f);
    run.driver.tapKey(Key::Space);
    EXPECT_EQ(run.sceneName(), "Game");
    EXPECT_NE(run.driver.scene().FindAny("gamePart4"), nullptr);
}

TEST(ScreensLogo, AKeyBeforeTheLoadEndsHandsOverTheMomentItEnds) {
    LogoRun run;
    run.driver.tapKey(Key::RightArrow);
    EXPECT_EQ(run.sceneName(), "Logo");
    run.driver.step(6);
    EXPECT_EQ(run.sceneName(), "Game");
}

TEST(ScreensLogo, ReleasingAConfirmKeyWhosePressWasNotSeenHandsOver) {
    for (int key : {int(Key::P), int(Key::JoystickButton0)}) {
        LogoRun run;
        run.driver.step(10);
        run.driver.releaseKey(key);
        run.driver.step();
        EXPECT_EQ(run.sceneName(), "Game") << key;
    }
}

TEST(ScreensLogo, ReturnReleasedAloneHandsOverWithOrWithoutTheDebugSwitch) {
    for (const bool debug : {false, true}) {
        LogoRun run;
        GameController::DEBUG = debug;
        run.driver.step(10);
        run.driver.releaseKey(Key::Return);
        run.driver.step();
        GameController::DEBUG = false;
        EXPECT_EQ(run.sceneName(), "Game") << debug;
    }
}

TEST(ScreensLogo, AClickHandsOverToo) {
    LogoRun run;
    run.driver.step(10);
    run.driver.pointerDown({0, 0});
    run.driver.pointerUp({0, 0});
    run.driver.step();
    EXPECT_EQ(run.sceneName(), "Game");
}

namespace {

struct LoadingRun {
    HeadlessDriver driver;
    ViewlLoading* loading = nullptr;
    LoadingRun() {
        platform::Engine& engine = driver.engine();
        const SpriteLoader sprite = [&engine](const std::string& path) {
            return engine.loadSprite(std::string(assets::kArtDirectory) + "/" + path);
        };
        engine.registerScene("Game", platform::SceneRecipe([this, sprite](Scene& s) {
            // The logo starts loading this same recipe in the background (never allowed to
            // take over here); the first build's loading animation is the one looked at.
            BuildLogoScene(s, sprite);
            if (!loading) loading = s.root()->FindInDescendants("ViewlLoading")->GetComponent<ViewlLoading>();
        }));
        engine.LoadScene("Game");
        driver.step();
    }
    bool playing(const char* clip) { return loading->ani->IsPlaying(clip); }
};

}  // namespace

TEST(ScreensLoading, EntersWhenFirstActiveAndIsIdle) {
    LoadingRun run;
    EXPECT_TRUE(run.playing(ViewlLoading::CLIP_ENTRY));
    EXPECT_FALSE(run.loading->isStart);
}

TEST(ScreensLoading, ARunPlaysEntryHoldAndExitThenHides) {
    LoadingRun run;
    run.loading->Play0(2);
    EXPECT_TRUE(run.loading->isStart);
    run.driver.advance(0.95);
    EXPECT_TRUE(run.playing(ViewlLoading::CLIP_ENTRY));
    run.driver.advance(0.1);
    EXPECT_TRUE(run.playing(ViewlLoading::CLIP_HOLD));
    EXPECT_FALSE(run.playing(ViewlLoading::CLIP_ENTRY));
    run.driver.advance(1.9);
    EXPECT_TRUE(run.playing(ViewlLoading::CLIP_HOLD));
    run.driver.advance(0.1);
    EXPECT_TRUE(run.playing(ViewlLoading::CLIP_EXIT));
    EXPECT_TRUE(run.loading->gameObject().activeSelf());
    run.driver.advance(0.5);
    EXPECT_FALSE(run.loading->gameObject().activeSelf());
    EXPECT_FALSE(run.loading->isStart);
}

TEST(ScreensLoading, HoldOfZeroLastsOneAndAHalfSeconds) {
    LoadingRun run;
    run.loading->Play0(0);
    run.driver.advance(1.05);
    EXPECT_TRUE(run.playing(ViewlLoading::CLIP_EXIT));
    run.driver.advance(0.4);
    EXPECT_TRUE(run.loading->gameObject().activeSelf());
    run.driver.advance(0.1);
    EXPECT_FALSE(run.loading->gameObject().activeSelf());
}

TEST(ScreensLoading, ASecondStartDuringARunChangesNothingAndARunCanFollowAHide) {
    LoadingRun run;
    run.loading->Play0(3);
    run.driver.advance(0.5);
    run.loading->Play0(0);
    EXPECT_FLOAT_EQ(run.loading->time, 3);
    run.driver.advance(4.6);
    EXPECT_FALSE(run.loading->gameObject().activeSelf());
    run.loading->gameObject().SetActive(true);
    run.loading->Play0(1);
    EXPECT_TRUE(run.loading->isStart);
    EXPECT_FLOAT_EQ(run.loading->time, 1);
    run.driver.advance(2.6);
    EXPECT_FALSE(run.loading->gameObject().activeSelf());
}

TEST(ScreensTipsHand, HidesAtTheFirstTapAfterItIsShown) {
    HeadlessDriver driver;
    TipsHand* hint = nullptr;
    driver.engine().registerScene("Game", platform::SceneRecipe([&hint](Scene& s) {
        hint = s.root()->CreateChild("TipsHand")->AddComponent<TipsHand>();
    }));
    driver.engine().LoadScene("Game");
    driver.step(5);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    driver.pointerDown({300, 0});
    EXPECT_FALSE(hint->gameObject().activeSelf());
    driver.pointerUp({300, 0});
    hint->gameObject().SetActive(true);
    driver.step(3);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    driver.setTouch(true);
    driver.pointerDown({0, 0});
    EXPECT_FALSE(hint->gameObject().activeSelf());
}

TEST(ScreensLogo, HandsOverToTheRealGameSceneOnTheMenu) {
    screens_test::TempFolder folder;
    platform::KeyValueStore store(folder.path() / "save.db");
    SaveStore::Use(&store, nullptr);
    LocalData::ResetInstance();
    EventManage::ResetInstance();
    {
        HeadlessDriver driver;
        GameSceneOptions options;
        options.artDir = assets::kArtDirectory;
        options.server.webURL = "http://127.0.0.1:9";
        options.server.appId = "100001";
        GameScene::Register(driver.engine(), options);
        driver.engine().LoadScene(GameScene::kLogoName);
        driver.step(20);  // the game scene is built in the background meanwhile
        EXPECT_EQ(driver.engine().scene().name(), "Logo");
        driver.tapKey(Key::JoystickButton0);
        ASSERT_EQ(driver.engine().scene().name(), "Game");
        driver.step();
        ASSERT_NE(ViewController::instance, nullptr);
        EXPECT_EQ(ViewController::instance->currentUIStep, UIStep::Menu);
        EXPECT_TRUE(driver.scene().Find("ViewMenu") != nullptr);
        // The login screen is over the menu: a fresh device goes back from the registration
        // screen and plays as a visitor.
        EXPECT_TRUE(driver.tapObject("ViewRegister/imgBackRect/buttonLogin"));
        EXPECT_TRUE(driver.tapObject("buttonLoginVisitor"));
        EXPECT_TRUE(driver.tapObject("buttonVisitorClose"));
        EXPECT_TRUE(driver.tapObject("buttonStart"));
        EXPECT_EQ(ViewController::instance->currentUIStep, UIStep::SelectLevel);
    }
    SaveStore::Use(nullptr, nullptr);
}
