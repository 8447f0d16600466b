// Music and effect sources on the (recording) audio device.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/audio/EffectSource.h"
#include "platform/engine/audio/MusicSource.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;
using Played = HeadlessAudio::Played;

namespace {

// Plays music and effects through components on scene objects, then reads what reached the
// headless audio device. Music is one clip with state that can be started, silenced, stopped or
// run out, so both the component and the device are asked whether it plays. Effects are
// fire-and-forget, so they are checked through the device's log in playing order. Clips must be
// registered with the same driver's device before a source can use their ids.
TEST(AudioSourceTest, MusicSourcePlaysOneClipWithItsVolume) {
    HeadlessDriver d;
    std::vector<ClipId> clips{d.audio().registerClip("music0"), d.audio().registerClip("music1")};
    auto* music = d.scene().CreateObject("audio")->AddComponent<MusicSource>();
    EXPECT_FALSE(music->isPlaying());
    music->Play();  // no clip yet
    EXPECT_FALSE(music->isPlaying());

    music->clip = clips[1];
    music->SetVolume(1.5f);  // clamped
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(d.audio().musicClip(), clips[1]);
    EXPECT_FLOAT_EQ(d.audio().musicVolume(), 1.0f);
    EXPECT_TRUE(d.audio().musicLoops());
    music->SetVolume(0);  // silent, still playing
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(d.audio().musicVolume(), 0.0f);
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(d.audio().musicPlaying());

    // Looping was on without being set, as the check above shows, so it is turned off before the
    // track is made to run out.
    music->loop = false;
    music->Play();
    d.audio().endMusic();  // the track ran out
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    music->gameObject().SetActive(false);  // a hidden source goes quiet
    EXPECT_FALSE(d.audio().musicPlaying());
}

TEST(AudioSourceTest, EffectSourcePlaysOverlappingOneShots) {
    HeadlessDriver d;
    ClipId click = d.audio().registerClip("click"), foot = d.audio().registerClip("foot");
    auto* effects = d.scene().CreateObject("sound")->AddComponent<EffectSource>();
    effects->volume = 0.5f;
    effects->PlayOneShot(click);
    // The second argument scales the source's own volume for this shot only: 0.5 x 0.5 = 0.25,
    // found in the second log entry.
    effects->PlayOneShot(foot, 0.5f);
    effects->PlayOneShot(-1);  // a missing clip plays nothing
    EXPECT_EQ(d.audio().effectsPlayed(), (std::vector<ClipId>{click, foot}));
    EXPECT_FLOAT_EQ(d.audio().log()[1].volume, 0.25f);
    effects->Stop();
    EXPECT_EQ(d.audio().log().back().kind, Played::Kind::EffectsStop);
    // A failed load yields the same -1 that PlayOneShot ignores, so its result can be passed on
    // without a check.
    EXPECT_EQ(d.engine().loadClip("no/such/file.wav"), -1);
}

}  // namespace
