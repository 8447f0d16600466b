// Animation controller states and the clip player.

#include <gtest/gtest.h>

#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Drives sprite-frame states and keyframed clips through a headless engine and checks the sprite
// or scale they leave on the scene objects. A test builds objects, plays something by name, steps
// the driver and reads the result back from the Image or transform. The fixture fixes the frame
// time at 0.1 s, so step counts convert directly to playhead times, and the expected values depend
// on that number.
class AnimationTest : public ::testing::Test {
protected:
    HeadlessDriver driver{{1280, 720}, 0.1f};
};

TEST_F(AnimationTest, ControllerStatesLoopTheirFramesAndSwitchFromTheStart) {
    GameObject* skin = driver.scene().CreateObject("skin");
    auto* image = skin->AddComponent<Image>();
    auto* anim = skin->AddComponent<Animator>();
    anim->AddState("daiji", {10, 11, 12}, 5);   // a frame every 0.2 s
    anim->AddState("daiji_hou", {20, 21}, 5);
    anim->AddState("daiji_ce", {30, 31}, 5);
    EXPECT_EQ(anim->currentState(), "daiji");   // the first state from the start
    EXPECT_EQ(image->sprite, 10);
    driver.step(2);
    EXPECT_EQ(image->sprite, 11);
    driver.step(4);  // 0.6 s: wrapped round
    EXPECT_EQ(image->sprite, 10);

    // Switching shows the new state's first frame inside the call, so 30 is visible before any
    // step.
    EXPECT_TRUE(anim->Play("daiji_ce"));
    EXPECT_EQ(image->sprite, 30);
    driver.step(2);
    EXPECT_EQ(image->sprite, 31);
    anim->Play("daiji_ce");  // the running state is not restarted
    EXPECT_EQ(image->sprite, 31);
    // An unknown name is refused with false and leaves the running state as it was.
    EXPECT_FALSE(anim->Play("run"));
    EXPECT_EQ(anim->currentState(), "daiji_ce");

    skin->SetActive(false);  // shown again: the controller starts over
    skin->SetActive(true);
    EXPECT_EQ(anim->currentState(), "daiji");
    EXPECT_EQ(image->sprite, 10);
}

TEST_F(AnimationTest, ClipsPlayAloneStopRewindsAndSetTimeMovesThePlayhead) {
    GameObject* picture = driver.scene().CreateObject("loading");
    GameObject* part = picture->CreateChild("part");
    auto* image = part->AddComponent<Image>();
    auto* ani = picture->AddComponent<Animation>();
    // The last argument names the child that receives the sprites, while the player sits on its
    // parent. At 10 frames a second, 0.2 s selects index 2, which is sprite 3.
    ani->AddClip(AnimationClip::spriteFrames("JiaZaiZhong-JingRu", {1, 2, 3, 4}, 10, false, "part"));
    AnimationClip grow;
    grow.name = "JiaZaiZhong-ChiXu";
    grow.loop = true;
    grow.vec3Tracks.push_back({"", AnimationClip::Property::LocalScale, {{0, Vec3::one()}, {1, Vec3::uniform(3)}}});
    ani->AddClip(grow);

    ani->Play("JiaZaiZhong-JingRu");
    EXPECT_EQ(image->sprite, 1);
    driver.step(2);
    EXPECT_EQ(image->sprite, 3);
    EXPECT_TRUE(ani->IsPlaying("JiaZaiZhong-JingRu"));

    ani->Play("JiaZaiZhong-ChiXu");  // alone: the other stops
    EXPECT_FALSE(ani->IsPlaying("JiaZaiZhong-JingRu"));
    EXPECT_EQ(ani->GetTime("JiaZaiZhong-JingRu"), 0);
    // Half way between the keys at 0 s and 1 s the scale is 1 + 2 x 0.5 = 2. Seven more steps wrap
    // to 0.2 s, giving 1 + 2 x 0.2 = 1.4.
    driver.step(5);
    EXPECT_NEAR(picture->transform().localScale.x, 2.0f, 1e-4);
    driver.step(7);  // loops: 1.2 s is 0.2 s into the second round
    EXPECT_NEAR(picture->transform().localScale.x, 1.4f, 1e-4);

    ani->Stop();
    EXPECT_FALSE(ani->isPlaying());
    driver.step(3);
    EXPECT_NEAR(picture->transform().localScale.x, 1.4f, 1e-4);  // stopped clips hold still

    // Restarting a clip from its beginning: time 0, stop all, play.
    ani->Play("JiaZaiZhong-JingRu");
    driver.step(2);
    ani->SetTime("JiaZaiZhong-JingRu", 0);
    ani->Stop();
    ani->Play("JiaZaiZhong-JingRu");
    EXPECT_EQ(image->sprite, 1);
}

TEST_F(AnimationTest, ClipPlayedOnceHoldsItsLastPoseAndStops) {
    GameObject* o = driver.scene().CreateObject("o");
    auto* image = o->AddComponent<Image>();
    auto* ani = o->AddComponent<Animation>();
    ani->AddClip(AnimationClip::spriteFrames("exit", {7, 8}, 10, false));
    ani->Play("exit");
    // Two frames at 10 a second last 0.2 s, so 0.5 s runs well past the end without wrapping back
    // to 7.
    driver.step(5);
    EXPECT_EQ(image->sprite, 8);
    EXPECT_FALSE(ani->isPlaying());
    driver.step(2);
    EXPECT_TRUE(driver.engine().idle());  // nothing animates any more
}

}  // namespace
