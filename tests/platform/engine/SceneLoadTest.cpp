// Scene loading: background builds over frames with progress held at 0.9 until allowed,
// Awake at activation, the old scene torn down first; immediate loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Drives scene loading through the engine and checks a journal of what ran and in which order.
// Build steps and component callbacks append lines to the log of the running test through this
// shared pointer, and each test takes the lines out to compare them. The fixture sets the pointer
// before it registers the scenes, because a step writes through it as soon as a load runs. The
// tests then step frames and compare progress, scene name, live instance and journal.
std::vector<std::string>* journal = nullptr;

struct Singleton : Component {
    static Singleton* instance;
    std::string label;
    void Awake() override {
        instance = this;
        journal->push_back("awake " + label);
    }
    // Clears the shared pointer only if it still names this object. Three panels share it, so
    // destroying one that has already been replaced must leave the newer one in place.
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        journal->push_back("destroy " + label);
    }
};
Singleton* Singleton::instance = nullptr;

SceneBuildStep panel(const std::string& name) {
    return [name](Scene& s) {
        journal->push_back("build " + name);
        // The label is set after AddComponent returns, so "awake logo" can only appear if Awake
        // waits until the build step is over; an Awake inside AddComponent would log an empty
        // label.
        s.CreateObject(name)->AddComponent<Singleton>()->label = name;
    };
}

class SceneLoadTest : public ::testing::Test {
protected:
    SceneLoadTest() {
        journal = &log;
        driver.engine().registerScene("Logo", panel("logo"));
        driver.engine().registerScene("Game", std::vector<SceneBuildStep>{panel("menu"), panel("game"), panel("shop")});
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // Declared before the driver, so it is destroyed after it: components torn down with the
    // driver can still write to the log.
    std::vector<std::string> log;
    HeadlessDriver driver;
};

using Log = std::vector<std::string>;

TEST_F(SceneLoadTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    ASSERT_TRUE(driver.engine().LoadScene("Logo"));  // outside a frame: at once
    EXPECT_EQ(driver.scene().name(), "Logo");
    EXPECT_EQ(take(), (Log{"build logo", "awake logo"}));

    std::shared_ptr<SceneLoad> load = driver.engine().LoadSceneAsync("Game");
    ASSERT_TRUE(load);
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    EXPECT_EQ(driver.engine().LoadSceneAsync("Game"), nullptr);  // one load at a time
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        driver.step();
        progress.push_back(load->progress());
    }
    // The build's share of progress is 0.9, split over three steps: 0.3 for each frame, then held
    // at 0.9 for the last two frames.
    const float expected[] = {0.3f, 0.6f, 0.9f, 0.9f, 0.9f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(progress[static_cast<size_t>(i)], expected[i], 1e-6) << i;
    EXPECT_EQ(take(), (Log{"build menu", "build game", "build shop"}));  // no Awake before activation
    EXPECT_EQ(driver.scene().name(), "Logo");
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(Singleton::instance->label, "logo");

    load->allowSceneActivation = true;
    driver.step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(driver.scene().name(), "Game");
    EXPECT_EQ(take(), (Log{"destroy logo", "awake menu", "awake game", "awake shop"}));
    ASSERT_NE(Singleton::instance, nullptr);
    EXPECT_EQ(Singleton::instance->label, "shop");
    EXPECT_NE(driver.scene().Find("game"), nullptr);
    EXPECT_EQ(driver.scene().Find("logo"), nullptr);
}

TEST_F(SceneLoadTest, PermissionGivenEarlyActivatesTheFrameTheBuildEnds) {
    std::shared_ptr<SceneLoad> load = driver.engine().LoadSceneAsync("Game");
    load->allowSceneActivation = true;
    // Two of the three build steps are done here; the next frame runs the third and activates the
    // scene at once.
    driver.step(2);
    EXPECT_FALSE(load->isDone());
    driver.step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(driver.scene().name(), "Game");
}

TEST_F(SceneLoadTest, LoadInsideAFrameSwitchesAtItsEndAndUnknownNamesFail) {
    // Static because a local class cannot use the automatic variables of its function; it is reset
    // below since it keeps its value when the test is repeated in one process.
    static bool stillOldScene;
    stillOldScene = false;
    struct Loader : Component {
        void Update(float) override {
            engine().LoadScene("Logo");
            stillOldScene = engine().scene().name().empty() && scene().Find("loader") != nullptr;
        }
    };
    driver.scene().CreateObject("loader")->AddComponent<Loader>();
    driver.step();
    EXPECT_TRUE(stillOldScene);  // the rest of the frame ran in the old scene
    EXPECT_EQ(driver.scene().name(), "Logo");
    EXPECT_EQ(take(), (Log{"build logo", "awake logo"}));
    EXPECT_FALSE(driver.engine().LoadScene("Nowhere"));
    EXPECT_EQ(driver.engine().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(driver.scene().name(), "Logo");
}

}  // namespace
