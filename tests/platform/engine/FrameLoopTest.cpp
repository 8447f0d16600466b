// The frame loop: order of the phases, frame time, rendering only on change, frame hooks,
// the frame-rate cap and idle waiting, quitting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// The waits before the next frame once the frame's own work took `work` seconds.
std::vector<double> waitsAfter(HeadlessDriver& d, double work) {
    d.backend().clearWaits();
    d.backend().advanceClock(work);
    d.engine().waitForNextFrame();
    return d.backend().waits();
}

// All the waiting before the next frame once the frame's own work took 4 ms.
double waitedAfterWork(HeadlessDriver& d) {
    double total = 0;
    for (double w : waitsAfter(d, 0.004)) total += w;
    return total;
}

struct Phases : Component {
    std::vector<std::string>* log = nullptr;
    bool sawKey = false;
    void Update(float) override {
        log->push_back("update");
        sawKey = input().GetKeyDown(Key::Escape);
    }
    void OnDestroy() override { log->push_back("destroy"); }
};

TEST(FrameLoopTest, PhasesRunInOrder) {
    std::vector<std::string> log;  // outlives the driver, whose teardown still writes to it
    HeadlessDriver d{{1280, 720}, 0.1f};
    GameObject* o = d.scene().CreateObject("o");
    auto* phases = o->AddComponent<Phases>();
    phases->log = &log;
    d.step();
    log.clear();
    phases->Invoke("call", 0.05f, [&] { log.push_back("invoke"); });
    o->scene().tweens().number(o, [] { return 0.0f; }, [&](float) { log.push_back("tween"); }, 1, 1);
    d.engine().addFrameHook([&] { log.push_back("hook"); });
    InputEvent esc;
    esc.type = InputEvent::Type::KeyDown;
    esc.key = Key::Escape;
    d.queue(esc);
    Destroy(o);  // destruction waits for the end of the frame: the update still runs
    d.step();
    // A destroyed object gets no update, and its delayed calls and tweens are gone.
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "destroy"}));

    log.clear();
    GameObject* p = d.scene().CreateObject("p");
    auto* live = p->AddComponent<Phases>();
    live->log = &log;
    live->Invoke("call", 0.05f, [&] { log.push_back("invoke"); });
    p->scene().tweens().number(p, [] { return 0.0f; }, [&](float) { log.push_back("tween"); }, 1, 1);
    InputEvent escUp = esc;
    escUp.type = InputEvent::Type::KeyUp;
    d.queue(escUp);
    d.step();
    log.clear();
    live->Invoke("call", 0.05f, [&] { log.push_back("invoke"); });
    d.queue(esc);
    d.step();
    EXPECT_TRUE(live->sawKey);  // input is gathered before the updates
    EXPECT_EQ(log, (std::vector<std::string>{"invoke", "tween", "update", "hook"}));
}

TEST(FrameLoopTest, FrameTimeAndRealTime) {
    HeadlessDriver d{{1280, 720}, 0.25f};
    d.step(4);
    EXPECT_FLOAT_EQ(d.engine().deltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(d.engine().time(), 1.0);
    EXPECT_DOUBLE_EQ(d.engine().realtimeSinceStartup(), 1.0);
    EXPECT_EQ(d.engine().frameCount(), 4);

    // Without a fixed frame time the engine measures the clock, and a long stall is cut short.
    d.engine().setFixedDeltaTime(0);
    d.backend().advanceClock(0.05);
    d.engine().runFrame();
    EXPECT_NEAR(d.engine().deltaTime(), 0.05f, 1e-6);
    d.backend().advanceClock(3.0);
    d.engine().runFrame();
    // The still screen was to rest for the idle interval (0.1 s): that and a quarter second count.
    EXPECT_FLOAT_EQ(d.engine().deltaTime(), 0.35f);
}

// A still screen that rests a second has its timers move on by that second in the frame
// after the rest, not by a quarter second as after a stall: a countdown keeps time.
TEST(FrameLoopTest, AFrameAfterALongRestSpansTheWholeRest) {
    HeadlessDriver d{{1280, 720}, 0.01f};
    Engine& e = d.engine();
    e.setFixedDeltaTime(0);
    e.setIdleInterval(1.0);
    GameObject* o = d.scene().CreateObject("o");
    bool fired = false;
    o->Invoke("late", 2.5f, [&] { fired = true; });
    d.step(2);
    ASSERT_TRUE(e.idle());
    for (double expected : {1.0, 1.0}) {
        const std::vector<double> waits = waitsAfter(d, 0);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_NEAR(waits[0], expected, 1e-5);
        e.runFrame();
        EXPECT_NEAR(e.deltaTime(), expected, 1e-5);
    }
    EXPECT_FALSE(fired);
    for (int i = 0; i < 2 && !fired; ++i) {  // until the delayed call is due (a second try for rounding)
        e.waitForNextFrame();
        e.runFrame();
    }
    EXPECT_TRUE(fired);
    EXPECT_NEAR(e.time(), 2.5, 0.02);
}

TEST(FrameLoopTest, RendersOnlyWhenTheDrawListChanges) {
    HeadlessDriver d;
    GameObject* o = d.scene().CreateObject("img");
    o->transform().size = {10, 10};
    auto* image = o->AddComponent<Image>();
    d.step();
    long long renders = d.backend().renderCount();
    EXPECT_EQ(d.backend().lastFrame().items.size(), 1u);
    d.step(5);
    EXPECT_EQ(d.backend().renderCount(), renders);
    image->color.a = 0.5f;
    d.step();
    EXPECT_EQ(d.backend().renderCount(), renders + 1);
    EXPECT_FLOAT_EQ(d.backend().lastFrame().items[0].color.a, 0.5f);
    d.backend().resizeWindow({640, 360});  // a resize always redraws
    d.step();
    EXPECT_EQ(d.backend().renderCount(), renders + 2);
}

TEST(FrameLoopTest, CapWaitsForTheRestOfTheFrameAndIdleWaitsForTheNextTimer) {
    std::vector<std::string> log;
    HeadlessDriver d{{1280, 720}, 0.01f};
    Engine& e = d.engine();
    e.setTargetFrameRate(100);  // frames start 10 ms apart
    GameObject* o = d.scene().CreateObject("o");
    auto* c = o->AddComponent<Phases>();
    c->log = &log;
    d.step(2);
    ASSERT_TRUE(e.idle());
    // Idle: one wait for events until 0.1 s (the idle interval) after the frame began.
    std::vector<double> waits = waitsAfter(d, 0.004);  // the frame's own work took 4 ms
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NEAR(waits[0], 0.096, 1e-9);

    // A delayed call due sooner shortens the idle wait: due 20 ms after the next frame begins.
    c->Invoke("soon", 0.03f, [] {});
    d.step();
    waits = waitsAfter(d, 0.004);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NEAR(waits[0], 0.016, 1e-6);

    // A call due sooner than the cap allows still waits for the cap.
    c->Invoke("sooner", 0.012f, [] {});
    d.step();
    waits = waitsAfter(d, 0.004);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NEAR(waits[0], 0.006, 1e-6);

    // Something moving: only the cap.
    o->TweenScale(2.0f, 1.0f);
    d.step();
    EXPECT_EQ(waitsAfter(d, 0).size(), 1u);
    EXPECT_FALSE(e.idle());

    // Without a cap and with something moving, no wait at all.
    e.setTargetFrameRate(0);
    EXPECT_TRUE(waitsAfter(d, 0).empty());
}

// Frames that move only endless tweens (a pulse) come at the ambient rate; a tween that ends,
// input or a requested frame bring back the target rate.
TEST(FrameLoopTest, OnlyEndlessTweensArePacedAtTheAmbientRate) {
    HeadlessDriver d;
    Engine& e = d.engine();
    e.setTargetFrameRate(60);
    ASSERT_EQ(e.ambientFrameRate(), 20);
    GameObject* hand = d.scene().CreateObject("hand");
    hand->TweenScale(0.7f, 0.5f)->SetLoops(-1, LoopType::Yoyo);
    d.step();
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / 20 - 0.004, 1e-6) << "pulse alone";

    GameObject* panel = d.scene().CreateObject("panel");
    TweenHandle move = panel->TweenLocalY(100.0f, 1.0f);
    d.step();
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / 60 - 0.004, 1e-6) << "a move under way";
    move->Kill();
    d.step();
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / 20 - 0.004, 1e-6) << "pulse alone again";

    d.tapKey(Key::P);  // the release arrives in the last frame
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / 60 - 0.004, 1e-6) << "input this frame";
    d.step();
    e.requestFrame();
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / 60 - 0.004, 1e-6) << "a frame requested";

    e.setAmbientFrameRate(0);
    d.step();
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / 60 - 0.004, 1e-6) << "ambient pacing off";
    e.setAmbientFrameRate(20);
    hand->KillTweens();
    d.step(2);
    EXPECT_NEAR(waitedAfterWork(d), 0.1 - 0.004, 1e-6) << "nothing moves: the idle wait";
}

TEST(FrameLoopTest, AnEndlessTweenOnAHiddenObjectGoesOnButKeepsNoFramesComing) {
    HeadlessDriver d;
    Engine& e = d.engine();
    e.setTargetFrameRate(60);
    GameObject* panel = d.scene().CreateObject("panel");
    GameObject* marker = panel->CreateChild("marker");
    marker->TweenScale(0.5f, 1.0f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::Linear);
    d.step(2);
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / e.ambientFrameRate() - 0.004, 1e-6) << "a visible pulse: the ambient rate";

    panel->SetActive(false);
    d.step(2);
    EXPECT_TRUE(e.idle());
    EXPECT_NEAR(waitedAfterWork(d), 0.1 - 0.004, 1e-6) << "the pulse is hidden: the idle wait";
    const float hiddenScale = marker->transform().localScale.x;
    d.step(6);
    EXPECT_NE(marker->transform().localScale.x, hiddenScale) << "the hidden pulse still advances";

    panel->SetActive(true);
    d.step();
    EXPECT_FALSE(e.idle());
    EXPECT_NEAR(waitedAfterWork(d), 1.0 / e.ambientFrameRate() - 0.004, 1e-6) << "shown again: the ambient rate";

    GameObject* fading = panel->CreateChild("fading");
    fading->SetActive(false);
    fading->TweenLocalY(50.0f, 1.0f);
    d.step();
    EXPECT_FALSE(e.idle()) << "a tween that finishes counts even on a hidden object";
}

TEST(FrameLoopTest, HeldKeysKeepFramesComingAndRunStopsOnQuit) {
    HeadlessDriver d;
    d.pressKey(Key::LeftArrow);
    d.step();
    EXPECT_FALSE(d.engine().idle());
    d.releaseKey(Key::LeftArrow);
    d.step();
    EXPECT_TRUE(d.engine().idle());

    int frames = 0;
    d.engine().addFrameHook([&] {
        if (++frames == 5) d.engine().Quit();
    });
    d.engine().run();  // the headless clock moves only while waiting, so this must end by Quit
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(d.engine().quitRequested());

    HeadlessDriver other;
    InputEvent quit;
    quit.type = InputEvent::Type::Quit;
    other.queue(quit);
    other.engine().run();
    EXPECT_TRUE(other.engine().quitRequested());
}

TEST(FrameLoopTest, FrameHooksCanBeRemoved) {
    HeadlessDriver d;
    int a = 0, b = 0;
    int idA = d.engine().addFrameHook([&] { ++a; });
    d.engine().addFrameHook([&] { ++b; });
    d.step(2);
    d.engine().removeFrameHook(idA);
    d.step(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
}

// After rests at the ambient rate a pulse moves by whole pictures of that rate, whatever the
// timer's jitter: its pictures come back exactly, a yoyo of half a second every eight frames.
TEST(FrameLoopTest, AfterAmbientRestsAPulseStepsByWholePictures) {
    HeadlessDriver d{{1280, 720}, 0.01f};
    Engine& e = d.engine();
    e.setFixedDeltaTime(0);
    e.setAmbientFrameRate(8);
    GameObject* o = d.scene().CreateObject("o");
    o->TweenScale(0.5f, 0.5f)->SetLoops(-1, LoopType::Yoyo);
    d.step();
    std::vector<float> scales;
    const double jitter[] = {0.003, -0.002, 0.011, 0.0, -0.004, 0.007};
    for (int i = 0; i < 24; ++i) {
        e.waitForNextFrame();
        d.backend().advanceClock(jitter[i % 6] > 0 ? jitter[i % 6] : 0);  // the timer comes late
        e.runFrame();
        scales.push_back(o->transform().localScale.x);
    }
    for (int i = 8; i < 24; ++i) EXPECT_FLOAT_EQ(scales[static_cast<size_t>(i)], scales[static_cast<size_t>(i - 8)]) << i;
    EXPECT_NE(scales[0], scales[1]);
}

// A frame animation changes its picture at its own rate: between two pictures the screen is
// still and rests until the next one is due, not a display frame later.
TEST(FrameLoopTest, AFrameAnimationWakesAStillScreenAtItsOwnFrameRate) {
    HeadlessDriver d{{1280, 720}, 0.01f};
    Engine& e = d.engine();
    e.setTargetFrameRate(100);
    GameObject* o = d.scene().CreateObject("o");
    o->transform().size = {10, 10};
    o->AddComponent<Image>();
    auto* animator = o->AddComponent<Animator>();
    animator->AddState("walk", {1, 2, 3, 4}, 20);  // a new picture every 50 ms
    animator->Play("walk");
    d.step(3);  // 30 ms: the first picture stands; the second is due at 50 ms
    ASSERT_TRUE(e.idle());
    std::vector<double> waits = waitsAfter(d, 0);
    ASSERT_EQ(waits.size(), 1u);
    // A millisecond past the change, so that the frame surely shows the new picture.
    EXPECT_NEAR(waits[0], 0.021, 1e-5);

    // A still state (one picture) asks for no wake: the idle interval holds.
    animator->AddState("stand", {5}, 20);
    animator->Play("stand");
    d.step(3);
    ASSERT_TRUE(e.idle());
    waits = waitsAfter(d, 0);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NEAR(waits[0], 0.1, 1e-5);
}

}  // namespace
