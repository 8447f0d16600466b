// Delayed calls by name: game time, fire while hidden, cancel by name, die with the owner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Schedules named callbacks on components and steps game time to see which run, when and in what
// order. Caller records the names of calls that fired, while other tests pass their own lambdas to
// count or order them. The fixture builds the driver first, then the owner object and its Caller,
// and each member needs the one before it. Frames last 0.1 s, so a delay of 1.0 s falls due on the
// tenth step.
struct Caller : Component {
    std::vector<std::string> fired;
    void later(const std::string& name, float seconds) {
        // The name is captured by value because the callback runs long after the caller's string
        // argument may be gone.
        Invoke(name, seconds, [this, name] { fired.push_back(name); });
    }
};

class DelayedCallsTest : public ::testing::Test {
protected:
    HeadlessDriver driver{{1280, 720}, 0.1f};
    GameObject* object = driver.scene().CreateObject("owner");
    Caller* caller = object->AddComponent<Caller>();
};

TEST_F(DelayedCallsTest, FiresOnceAfterItsDelayEvenWhileHidden) {
    caller->later("WinGame", 1.0f);
    object->SetActive(false);
    driver.step(9);
    EXPECT_TRUE(caller->fired.empty());
    EXPECT_TRUE(caller->IsInvoking("WinGame"));
    driver.step(1);  // game time reaches 1.0 exactly
    EXPECT_EQ(caller->fired, (std::vector<std::string>{"WinGame"}));
    EXPECT_FALSE(caller->IsInvoking("WinGame"));
    driver.step(20);
    EXPECT_EQ(caller->fired.size(), 1u);
}

TEST_F(DelayedCallsTest, CancelByNameLeavesTheOthers) {
    caller->later("Play1", 0.5f);
    caller->later("Play2", 0.5f);
    // A second call under the same name with another delay shows that one cancel removes both, not
    // just the earliest.
    caller->later("Play1", 0.7f);
    caller->CancelInvoke("Play1");
    EXPECT_FALSE(caller->IsInvoking("Play1"));
    driver.advance(1.0);
    EXPECT_EQ(caller->fired, (std::vector<std::string>{"Play2"}));
}

TEST_F(DelayedCallsTest, CancelIsPerComponent) {
    auto* other = object->AddComponent<Caller>();
    caller->later("Hide", 0.2f);
    other->later("Hide", 0.2f);
    // Both components sit on one object and use one name, so only the component can tell the two
    // calls apart.
    other->CancelInvoke("Hide");
    driver.advance(0.5);
    EXPECT_EQ(caller->fired.size(), 1u);
    EXPECT_TRUE(other->fired.empty());
}

TEST_F(DelayedCallsTest, DiesWithItsObjectFromTheMomentOfDestroy) {
    bool fired = false;
    caller->Invoke("Hide", 0.1f, [&] { fired = true; });
    Destroy(object);  // the call is due in the very next frame, before the deletion
    driver.step(3);
    EXPECT_FALSE(fired);
}

TEST_F(DelayedCallsTest, EarliestFirstAndCallsScheduledInsideWaitForTheNextFrame) {
    std::vector<std::string> order;
    caller->Invoke("b", 0.2f, [&] { order.push_back("b"); });
    caller->Invoke("a", 0.1f, [&] {
        order.push_back("a");
        // With no delay c is due at 0.1 s, yet it runs a frame later. There it meets b, due at 0.2
        // s, and goes first because it was due earlier.
        caller->Invoke("c", 0.0f, [&] { order.push_back("c"); });
    });
    driver.advance(0.25);  // a and b are both due by the third frame; a runs first
    driver.step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(DelayedCallsTest, RepeatingCallKeepsGoingUntilCancelled) {
    int ticks = 0;
    caller->InvokeRepeating("tick", 0.2f, 0.3f, [&] { ++ticks; });
    driver.advance(1.1);  // 0.2, 0.5, 0.8, 1.1
    EXPECT_EQ(ticks, 4);
    // Without a name the cancel still stops the repeating call, so another second adds no ticks.
    caller->CancelInvoke();
    driver.advance(1.0);
    EXPECT_EQ(ticks, 4);
}

}  // namespace
