// The message line: hidden at creation, 1.5 seconds per message, extended by a second one.

#include <gtest/gtest.h>

#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"
#include "screens/ViewSystemTips.h"

namespace {

class AccountMessageLine : public ::testing::Test {
protected:
    // The label gets its text before ViewSystemTips is added, and textTips is linked last, so
    // creation has to work without the link.
    AccountMessageLine() : driver({1280, 720}, 0.1f) {
        platform::GameObject* object = driver.scene().CreateObject("ViewSystemTips");
        label = object->AddComponent<platform::Label>();
        label->text = "scene text";
        tips = object->AddComponent<ViewSystemTips>();
        tips->textTips = label;
    }
    bool shown() const { return tips->gameObject().activeSelf(); }

    platform::HeadlessDriver driver;  // frames of 0.1 s
    platform::Label* label = nullptr;
    ViewSystemTips* tips = nullptr;
};

// An empty message still shows the line. The checks at 1.4 s and 1.6 s stand either side of the
// 1.5 s limit, clear of rounding in the summed 0.1 s frames.
TEST_F(AccountMessageLine, HidesItselfWhenCreatedAndShowsAMessageForOneAndAHalfSeconds) {
    EXPECT_EQ(ViewSystemTips::instance, tips);
    EXPECT_FALSE(shown());
    EXPECT_FLOAT_EQ(tips->showTime, 0);
    ViewSystemTips::instance->show("");
    EXPECT_TRUE(shown());
    EXPECT_EQ(label->text, "");
    driver.step(14);  // 1.4 s
    EXPECT_TRUE(shown());
    driver.step(2);  // 1.6 s
    EXPECT_FALSE(shown());
    EXPECT_FLOAT_EQ(tips->showTime, 0);
    driver.step(5);
    EXPECT_FALSE(shown());
}

// At 0.5 s the first message has 1.0 s left. The second adds 1.5 s, so the line hides 3.0 s after
// the first, between the checks at 2.9 s and 3.1 s.
TEST_F(AccountMessageLine, ASecondMessageReplacesTheTextAndAddsItsTime) {
    tips->show("first");
    driver.step(5);  // 0.5 s later
    tips->show("second");
    EXPECT_EQ(label->text, "second");
    driver.step(24);  // 2.9 s after the first
    EXPECT_TRUE(shown());
    driver.step(2);  // 3.1 s
    EXPECT_FALSE(shown());
}

// The pointer is checked after one frame has run.
TEST_F(AccountMessageLine, TheInstanceGoesWithItsObject) {
    platform::Destroy(&tips->gameObject());
    driver.step();
    EXPECT_EQ(ViewSystemTips::instance, nullptr);
}

}  // namespace
