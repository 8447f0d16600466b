// Tweens: once, counted loops, endless yoyo, completion, kill, fades, local height.

#include <gtest/gtest.h>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Checks tweens by stepping a headless driver in frames of 0.1 s and reading the animated values
// straight from the object. A tween is started on the shared object, set up through its chained
// handle, and then advanced only by the driver, so every expected value follows from the number of
// steps taken. Because a tween starts from the value it finds, tests that need another start set
// the scale before creating one. Completion counters show whether the callback ran, and how often.
class TweenTest : public ::testing::Test {
protected:
    HeadlessDriver driver{{1280, 720}, 0.1f};
    // Must follow the driver, since its initialiser creates the object in the driver's scene.
    GameObject* object = driver.scene().CreateObject("panel");
    float sx() const { return object->transform().localScale.x; }
};

TEST_F(TweenTest, ScaleOnceFromItsStartValueThenCompletes) {
    object->transform().localScale = Vec3::uniform(0.2f);
    int completed = 0;
    TweenHandle t = object->TweenScale(1.0f, 0.4f);
    t->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
    driver.step();
    // After 0.1 of 0.4 s a quarter of the way from 0.2 to 1.0 is done: 0.2 + 0.8 * 0.25 = 0.4.
    EXPECT_NEAR(sx(), 0.4f, 1e-5);
    EXPECT_NEAR(object->transform().localScale.z, 0.4f, 1e-5);
    driver.step(3);
    EXPECT_FLOAT_EQ(sx(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->IsActive());
    driver.step(5);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(driver.engine().idle());
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndReachesTheTargetExactly) {
    object->TweenScale(3.0f, 0.5f);  // 1 → 3
    driver.step();
    // At 0.1 of 0.5 s the linear part is p = 0.2, and the ease gives p * (2 - p) = 0.36, so the
    // scale is 1 + 2 * 0.36 = 1.72.
    EXPECT_NEAR(sx(), 1 + 2 * (0.2f * (2 - 0.2f)), 1e-5);
    driver.step(4);
    EXPECT_FLOAT_EQ(sx(), 3.0f);
}

TEST_F(TweenTest, LoopCountsRestartAndYoyo) {
    struct Case {
        int loops;
        LoopType type;
        float endScale;
        int steps;  // of 0.1 s, tween of 0.2 s per loop
    };
    // Restart ends at the target whatever the count. Yoyo ends at the start after an even number
    // of loops and at the target after an odd number, as the last pass then runs forward.
    for (Case c : {Case{3, LoopType::Restart, 2.0f, 6}, Case{2, LoopType::Yoyo, 1.0f, 4}, Case{3, LoopType::Yoyo, 2.0f, 6}}) {
        SCOPED_TRACE(c.loops);
        object->transform().localScale = Vec3::one();
        int completed = 0;
        TweenHandle t = object->TweenScale(2.0f, 0.2f);
        t->SetLoops(c.loops, c.type)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
        // Stops one frame short of the end, in the middle of the last loop: for three loops, 0.5 s
        // is 2.5 loops, so two count as completed.
        driver.step(c.steps - 1);
        EXPECT_TRUE(t->IsActive());
        EXPECT_EQ(t->CompletedLoops(), c.loops - 1);
        driver.step();
        EXPECT_FALSE(t->IsActive());
        EXPECT_EQ(completed, 1);
        EXPECT_FLOAT_EQ(sx(), c.endScale);
    }
}

TEST_F(TweenTest, EndlessPingPongGoesBackAndForthAndNeverCompletes) {
    bool completed = false;
    object->TweenScale(0.7f, 0.5f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::Linear)->OnComplete([&] { completed = true; });
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        driver.step();
        seen.push_back(sx());
    }
    EXPECT_NEAR(seen[4], 0.7f, 1e-4);   // 0.5 s: at the target
    EXPECT_NEAR(seen[9], 1.0f, 1e-4);   // 1.0 s: back at the start
    EXPECT_NEAR(seen[14], 0.7f, 1e-4);
    // Entry i is the value after (i + 1) * 0.1 s. At 0.7 s the way back is 0.2 of 0.5 s old: 0.7 +
    // 0.3 * 0.4 = 0.82.
    EXPECT_NEAR(seen[6], 0.82f, 1e-4);  // on the way back
    EXPECT_FALSE(completed);
    EXPECT_FALSE(driver.engine().idle());  // a running tween keeps frames coming
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
    int completed = 0;
    TweenHandle a = object->TweenScale(2.0f, 1.0f);
    a->OnComplete([&] { ++completed; });
    driver.step();
    float mid = sx();
    a->Kill();
    // Two seconds, twice the tween's length, so a tween that was still running would have moved
    // the scale and completed.
    driver.step(20);
    EXPECT_EQ(sx(), mid);
    EXPECT_EQ(completed, 0);

    TweenHandle b = object->TweenScale(5.0f, 1.0f)->SetLoops(4, LoopType::Restart)->OnComplete([&] { ++completed; });
    driver.step();
    // Killing with completion jumps to the end value and runs the callback once, although only 0.1
    // s of the first of four loops has passed.
    b->Kill(true);
    EXPECT_FLOAT_EQ(sx(), 5.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TweensDieWithTheirObject) {
    int completed = 0;
    object->TweenScale(2.0f, 0.2f)->OnComplete([&] { ++completed; });
    driver.step();
    // The tween is halfway through its 0.2 s, so without the destruction the next frame would have
    // completed it.
    Destroy(object);
    driver.step(5);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(driver.scene().tweens().activeCount(), 0);
}

TEST_F(TweenTest, FadesOfImageAndLabelAndMoveOfLocalHeight) {
    auto* image = object->AddComponent<Image>();
    GameObject* text = object->CreateChild("textNum");
    auto* label = text->AddComponent<Label>();
    object->transform().localPosition = {12, 100, 3};
    image->TweenAlpha(0.0f, 2.0f)->SetEase(Ease::Linear);
    label->TweenAlpha(0.0f, 2.0f)->SetEase(Ease::Linear);
    object->TweenLocalY(170.0f, 2.0f)->SetEase(Ease::Linear);
    driver.advance(1.0);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(label->color.a, 0.5f, 1e-4);
    // Halfway through the 2 s: 100 + 70 * 0.5 = 135.
    EXPECT_NEAR(object->transform().localPosition.y, 135.0f, 1e-3);
    driver.advance(1.0);
    // Compared exactly, here and for the height: the last frame has to land on the end value
    // itself, not on a sum of small steps.
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(label->color.a, 0.0f);
    EXPECT_EQ(object->transform().localPosition.y, 170.0f);
    EXPECT_EQ(object->transform().localPosition.x, 12.0f);  // other coordinates unchanged
    EXPECT_EQ(object->transform().localPosition.z, 3.0f);
}

}  // namespace
