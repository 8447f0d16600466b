// The scene utilities and the plane geometry of Tools, and the frame-rate label.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/anim/Animation.h"
#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"
#include "player/NewBehaviourScript.h"
#include "player/Tools.h"

using platform::Vec3;

namespace {

// The tests that need a scene build their own HeadlessDriver and step its frames by hand, so
// delayed effects such as destruction or a label refresh fall on known frames. The geometry tests
// call the static Tools functions with literal points and need no driver. Null parents and null
// animations are passed in as well, and must do nothing.
TEST(PlayerTools, RemoveAllChildrenDestroysEveryChildAtTheEndOfTheFrame) {
    platform::HeadlessDriver driver;
    platform::GameObject* parent = driver.scene().CreateObject("parent");
    for (const char* name : {"a", "b", "c"}) parent->CreateChild(name)->CreateChild("grandchild");
    platform::GameObject* other = driver.scene().CreateObject("other");
    Tools::RemoveAllChildren(parent);
    EXPECT_EQ(parent->childCount(), 3);  // still listed until the frame ends
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(parent->child(i)->isDestroyed());
    driver.step();
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_FALSE(parent->isDestroyed());
    EXPECT_FALSE(other->isDestroyed());
    Tools::RemoveAllChildren(parent);   // no children: nothing happens
    Tools::RemoveAllChildren(nullptr);  // nor without a parent
}

TEST(PlayerTools, PlayAnimationRestartsTheNamedClipAlone) {
    platform::HeadlessDriver driver;
    auto* ani = driver.scene().CreateObject("logo")->AddComponent<platform::Animation>();
    for (const char* name : {"JiaZaiZhong-JingRu", "Other"}) {
        platform::AnimationClip clip;
        clip.name = name;
        clip.length = 2;
        clip.loop = true;
        ani->AddClip(clip);
    }
    ani->Play("JiaZaiZhong-JingRu");
    driver.advance(0.5);
    ani->Play("Other");
    ani->SetTime("JiaZaiZhong-JingRu", 1.2f);
    // The named clip stands at 1.2 and Other was started last, so a plain resume would fail here:
    // the call has to rewind the clip to 0 and end the other one.
    Tools::PlayAnimation(ani, "JiaZaiZhong-JingRu");
    EXPECT_TRUE(ani->IsPlaying("JiaZaiZhong-JingRu"));
    EXPECT_FALSE(ani->IsPlaying("Other"));
    EXPECT_FLOAT_EQ(ani->GetTime("JiaZaiZhong-JingRu"), 0);
    Tools::PlayAnimation(nullptr, "x");
}

// The expected values equal 180 plus the atan2 angle of the first point minus the second: (1,1)
// gives 45 + 180 = 225, and (0,-1) gives -90 + 180 = 90.
TEST(PlayerTools, AnglesRunFromRightAt180ThroughDownAndUpToLeftAt360) {
    const Vec3 origin{0, 0, 0};
    struct Case {
        Vec3 from;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0, 0}, 180}, {{0, -1, 0}, 90}, {{0, 1, 0}, 270}, {{-1, 0, 0}, 360},
        {{1, 1, 0}, 225}, {{1, -1, 0}, 135}, {{-1, 1, 0}, 315}, {{-1, -1, 0}, 45},
        {{0, 140, 5}, 270},  // z is ignored
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Tools::GetAngle_360(c.from, origin), c.degrees, 1e-4) << c.from.x << "," << c.from.y;
    EXPECT_NEAR(Tools::GetAngle_360({5, 5, 0}, {5, 6, 0}), 90, 1e-4);  // the difference counts, not the points
    // Coinciding points have no direction. NaN compares unequal even to itself, hence isnan; the
    // next pair differs only in z and so coincides too.
    EXPECT_TRUE(std::isnan(Tools::GetAngle_360(origin, origin)));
    EXPECT_TRUE(std::isnan(Tools::GetAngle_360({2, 3, 0}, {2, 3, 9})));
}

TEST(PlayerTools, DistanceInThePlaneIgnoresZ) {
    EXPECT_FLOAT_EQ(Tools::GetTwointDistance2D({3, 4, 9}, {0, 0, 0}), 5);
    EXPECT_FLOAT_EQ(Tools::GetTwointDistance2D({-1, -1, 0}, {2, 3, -7}), 5);
    EXPECT_FLOAT_EQ(Tools::GetTwointDistance2D({1, 1, 1}, {1, 1, 1}), 0);
}

TEST(PlayerFrameRate, CapsAtOneHundredAndRefreshesTheLabelAboutOnceASecond) {
    platform::HeadlessDriver driver({1280, 720}, 1.0f / 50);
    platform::GameObject* object = driver.scene().CreateObject("fps");
    auto* label = object->AddComponent<platform::Label>();
    auto* counter = object->AddComponent<NewBehaviourScript>();
    counter->text1 = label;
    EXPECT_EQ(driver.engine().targetFrameRate(), 100);

    // Count the writes: the test blanks the label after each one.
    const std::string blank = "-";
    // Successive writes carry the same text, so without blanking they would look like one.
    label->text = blank;
    std::vector<int> writeFrames;
    std::string shown;
    for (int frame = 1; frame <= 50 * 5; ++frame) {
        driver.step();
        if (label->text != blank) {
            writeFrames.push_back(frame);
            shown = label->text;
            label->text = blank;
        }
    }
    // Writes lie at least 50 frames apart, so 250 frames hold at most five. If the summed float
    // steps fall just short of a second, a write slips to frame 51 and only four fit: 51, 102,
    // 153, 204.
    ASSERT_GE(writeFrames.size(), 4u);
    EXPECT_LE(writeFrames.size(), 5u);
    for (std::size_t i = 1; i < writeFrames.size(); ++i) EXPECT_GE(writeFrames[i] - writeFrames[i - 1], 50);
    EXPECT_EQ(shown, "Debug:FPS: 50");
}

}  // namespace
