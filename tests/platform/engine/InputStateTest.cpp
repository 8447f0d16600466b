// Per-frame input state: keys by game code, any key, mouse button 0, touches, screen size.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

TEST(InputStateTest, KeyDownHeldAndUpEachInTheirFrame) {
    HeadlessDriver d;
    Input& in = d.input();
    d.pressKey(Key::UpArrow);
    EXPECT_TRUE(in.GetKeyDown(273));
    EXPECT_TRUE(in.GetKey(273));
    EXPECT_TRUE(in.anyKey());
    EXPECT_TRUE(in.anyKeyDown());
    d.step();
    EXPECT_FALSE(in.GetKeyDown(273));
    EXPECT_TRUE(in.GetKey(273));
    EXPECT_FALSE(in.anyKeyDown());
    d.releaseKey(Key::UpArrow);
    EXPECT_TRUE(in.GetKeyUp(273));
    EXPECT_FALSE(in.GetKey(273));
    EXPECT_FALSE(in.anyKey());
    d.step();
    EXPECT_FALSE(in.GetKeyUp(273));

    // A release that the game never saw pressed (held since before start) still reports up.
    InputEvent up;
    up.type = InputEvent::Type::KeyUp;
    up.key = Key::JoystickButton0;
    d.queue(up);
    d.step();
    EXPECT_TRUE(in.GetKeyUp(Key::JoystickButton0));
    EXPECT_FALSE(in.anyKey());
}

TEST(InputStateTest, PressAndReleaseInOneFrameIsSeenAsDownThenUp) {
    HeadlessDriver d;
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = Key::P;
    d.queue(e);
    e.type = InputEvent::Type::KeyUp;
    d.queue(e);
    d.step();
    EXPECT_TRUE(d.input().GetKeyDown(Key::P));
    EXPECT_FALSE(d.input().GetKeyUp(Key::P));
    d.step();
    EXPECT_TRUE(d.input().GetKeyUp(Key::P));
    EXPECT_FALSE(d.input().GetKey(Key::P));
}

TEST(InputStateTest, PointerIsMouseButtonZeroWithItsPosition) {
    HeadlessDriver d{{1000, 500}};
    Input& in = d.input();
    d.pointerDownPixels({100, 50});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetKeyDown(Key::Mouse0));
    EXPECT_TRUE(in.anyKeyDown());
    EXPECT_FALSE(in.GetMouseButtonDown(1));
    EXPECT_EQ(in.mousePosition().x, 100);
    EXPECT_EQ(in.touchCount(), 0);  // a mouse is no touch
    d.pointerMovePixels({300, 60});
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition().x, 300);
    d.pointerUpPixels({300, 60});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.screenWidth(), 1000);
    EXPECT_EQ(in.screenHeight(), 500);
    d.backend().resizeWindow({800, 600});
    d.step();
    EXPECT_EQ(in.screenWidth(), 800);
}

TEST(InputStateTest, TouchPhasesOfTheFirstTouch) {
    HeadlessDriver d;
    d.setTouch(true);
    Input& in = d.input();
    d.pointerDownPixels({10, 10});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.GetMouseButtonDown(0));  // a touch acts as the mouse too
    d.step();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    d.pointerMovePixels({40, 10});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition.x, 30);
    d.pointerDownPixels({500, 500}, 1);
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
    d.pointerUpPixels({40, 10});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    d.step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 1);

    // A tap inside one frame shows its start first.
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.pointer = 2;
    e.touch = true;
    d.queue(e);
    e.type = InputEvent::Type::PointerUp;
    d.queue(e);
    d.step();
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
    d.step();
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(7).fingerId, 0);  // out of range: an empty touch
}

// A press belongs to the screen where it began: once spent, it reads as not pressed until the
// next press, whether it was held or pressed and released within the frame.
TEST(InputStateTest, ASpentKeyReadsAsNotPressedUntilItIsPressedAgain) {
    HeadlessDriver d;
    Input& in = d.input();
    d.pressKey(Key::UpArrow);
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = Key::P;
    d.queue(e);
    e.key = Key::Escape;
    d.queue(e);
    e.type = InputEvent::Type::KeyUp;
    d.queue(e);
    d.step();  // the up arrow held since the last frame, P pressed, Escape pressed and released
    ASSERT_TRUE(in.GetKey(Key::UpArrow));
    ASSERT_TRUE(in.GetKeyDown(Key::P));
    ASSERT_TRUE(in.GetKeyDown(Key::Escape));
    in.EndPresses();
    for (int key : {Key::UpArrow, Key::P, Key::Escape}) {
        EXPECT_FALSE(in.GetKeyDown(key)) << key;
        EXPECT_FALSE(in.GetKey(key)) << key;
    }
    EXPECT_FALSE(in.anyKey());
    EXPECT_FALSE(in.anyKeyDown());
    d.step();
    EXPECT_FALSE(in.GetKeyUp(Key::Escape));
    EXPECT_FALSE(in.GetKey(Key::P));
    d.releaseKey(Key::P);
    EXPECT_FALSE(in.GetKeyUp(Key::P));
    d.releaseKey(Key::UpArrow);
    EXPECT_FALSE(in.GetKeyUp(Key::UpArrow));
    d.pressKey(Key::P);
    EXPECT_TRUE(in.GetKeyDown(Key::P));
    d.releaseKey(Key::P);
    EXPECT_TRUE(in.GetKeyUp(Key::P));  // a new press is told in full
}

TEST(InputStateTest, EveryPointerPressHasItsNumberUntilItEndsOrIsSpent) {
    HeadlessDriver d;
    Input& in = d.input();
    GameObject* widget = d.scene().CreateObject("widget");
    widget->transform().size = {100, 100};
    widget->AddComponent<Image>();

    EXPECT_EQ(in.pointerPress(), 0u);
    d.pointerDown({300, 0});
    const std::uint32_t first = in.pointerPress();
    EXPECT_NE(first, 0u);
    EXPECT_FALSE(in.pointerPressOnWidget());
    d.step();
    EXPECT_EQ(in.pointerPress(), first);
    d.pointerUp({300, 0});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.pointerPress(), first);  // through the frame of its release
    d.step();
    EXPECT_EQ(in.pointerPress(), 0u);

    d.pointerDown({0, 0});
    const std::uint32_t second = in.pointerPress();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(in.pointerPressOnWidget());
    in.EndPresses();
    EXPECT_EQ(in.pointerPress(), 0u);
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_FALSE(in.pointerPressOnWidget());
    d.pointerUp({0, 0});
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.pointerPress(), 0u);
}

TEST(InputStateTest, SpentTouchesAreGoneAndANewTouchOfTheSameFingerCounts) {
    HeadlessDriver d;
    Input& in = d.input();
    d.setTouch(true);
    d.pointerDown({-100, 0}, 0);
    d.pointerDown({100, 0}, 1);
    ASSERT_EQ(in.touchCount(), 2);
    in.EndPresses();
    EXPECT_EQ(in.touchCount(), 0);
    d.pointerMove({-50, 0}, 0);
    d.pointerUp({100, 0}, 1);
    EXPECT_EQ(in.touchCount(), 0);
    d.pointerUp({-50, 0}, 0);
    d.pointerDown({0, 0}, 0);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
}

}  // namespace

namespace {

// What the player was last on, after a sequence of inputs: keys until a pointer press, keys
// again at the next key press; typed text and a release change nothing, nor does the Return
// of a phone's keyboard (after text from the front end's text box).
TEST(InputStateTest, KeysInUseFollowsTheLastPressOfAKeyOrAPointer) {
    enum Step { Key_, Touch, Mouse, Text, BoxText, Return, ReleaseKey };
    struct Case {
        std::vector<Step> steps;
        bool keys;
    };
    const std::vector<Case> cases = {
        {{}, true},
        {{Touch}, false},
        {{Mouse}, false},
        {{Touch, Key_}, true},
        {{Key_, Mouse}, false},
        {{Touch, Text}, false},
        {{Key_, Text}, true},
        {{Touch, ReleaseKey}, false},
        {{Touch, BoxText}, false},
        {{Touch, BoxText, Return}, false},
        {{Touch, BoxText, Key_}, true},
        {{Touch, BoxText, Text, Return}, true},
        {{Touch, Return}, true},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        HeadlessDriver d;
        for (Step step : cases[n].steps) {
            switch (step) {
                case Key_: d.tapKey(Key::DownArrow); break;
                case Touch:
                case Mouse:
                    d.setTouch(step == Touch);
                    d.pointerDown({0, 0});
                    d.pointerUp({0, 0});
                    break;
                case Text: d.type("a"); break;
                case BoxText: {
                    InputEvent whole;
                    whole.type = InputEvent::Type::TextReplace;
                    whole.text = "ab";
                    d.queue(whole);
                    d.step();
                    break;
                }
                case Return: d.tapKey(Key::Return); break;
                case ReleaseKey: d.releaseKey(Key::JoystickButton0); break;
            }
        }
        d.step();
        EXPECT_EQ(d.input().keysInUse(), cases[n].keys) << "case " << n;
    }
}

}  // namespace
