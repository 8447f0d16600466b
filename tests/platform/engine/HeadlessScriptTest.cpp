// Scripted runs over the headless driver.

#include <gtest/gtest.h>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessScript.h"

using namespace platform;

namespace {

struct KeyCounter : Component {
    int ups = 0;
    void Update(float) override {
        if (input().GetKeyDown(Key::UpArrow)) ++ups;
    }
};

class HeadlessScriptTest : public ::testing::Test {
protected:
    HeadlessScriptTest() {
        GameObject* b = driver.scene().CreateObject("buttonStart");
        b->transform().size = {100, 50};
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.AddListener([this] { driver.scene().FindAny("Menu")->SetActive(false); });
        driver.scene().CreateObject("Menu");
        counter = driver.scene().CreateObject("counter")->AddComponent<KeyCounter>();
    }
    HeadlessDriver driver;
    KeyCounter* counter = nullptr;
};

TEST_F(HeadlessScriptTest, RunsCommandsInOrder) {
    std::string error;
    const char* script =
        "# start the game\n"
        "expect-active Menu\n"
        "key up\n"
        "key 273\n"
        "tap buttonStart\n"
        "  expect-hidden Menu  \n"
        "wait 0.5\n";
    long long before = driver.engine().frameCount();
    ASSERT_TRUE(HeadlessScript::run(driver, script, error)) << error;
    EXPECT_EQ(counter->ups, 2);
    EXPECT_EQ(driver.engine().frameCount() - before, 2 + 2 + 2 + 30);
}

TEST_F(HeadlessScriptTest, FailuresNameTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (Case c : {Case{"step 1\nkey sideways\n", "line 2: unknown key 'sideways'"},
                   Case{"tap nothing", "line 1: no active object nothing"},
                   Case{"step\n", "line 1: step needs one non-negative number"},
                   Case{"\n\nexpect-hidden buttonStart", "line 3: buttonStart is shown"},
                   Case{"jump", "line 1: unknown step 'jump'"},
                   Case{"down 1", "line 1: down needs X and Y in canvas units"},
                   Case{"wait nan", "line 1: wait needs one non-negative number"},
                   Case{"step 2\nwait inf", "line 2: wait needs one non-negative number"},
                   Case{"move 1 nan", "line 1: move needs X and Y in canvas units"}}) {
        std::string error;
        EXPECT_FALSE(HeadlessScript::run(driver, c.script, error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(HeadlessScript::keyCode("p"), Key::P);
    EXPECT_EQ(HeadlessScript::keyCode("joystick0"), 330);
    EXPECT_EQ(HeadlessScript::keyCode("-3"), -1);
}

}  // namespace
