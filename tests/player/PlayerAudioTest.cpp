// The audio manager with the game's own rendered clips on the recording headless device.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/AssetPaths.h"
#include "platform/engine/audio/EffectSource.h"
#include "platform/engine/audio/MusicSource.h"
#include "platform/headless/HeadlessDriver.h"
#include "player/AudioManager.h"
#include "tests/account/AccountTestSupport.h"

using Played = platform::HeadlessAudio::Played;

namespace {

// Wires an AudioManager by hand to a music source, an effect source and the game's clips, then
// checks what reaches the recording device. The tests call the manager and read the device's log,
// volume and current clip, because silencing the music and stopping it look alike from outside but
// behave differently when the switch is turned on again. The switch is soundState: some tests set
// the field directly, which starts nothing, others go through SetSoundState, which also starts or
// stops the music.
class PlayerAudio : public ::testing::Test {
protected:
    PlayerAudio() : log(folder / "debug.log") {
        const std::filesystem::path sounds = assets::kSoundDirectory;
        platform::GameObject* object = driver.scene().CreateObject("AudioManager");
        audio = object->AddComponent<AudioManager>();
        audio->audioSourceMusic = object->AddComponent<platform::MusicSource>();
        audio->audioSourceSound = object->AddComponent<platform::EffectSource>();
        // The load order matters: a sound id is the index of its clip in these lists.
        for (const char* file : assets::kMusicFiles) audio->audioClipsMusic.push_back(driver.engine().loadClip(sounds / file));
        for (const char* file : assets::kEffectFiles) audio->audioClipsOne.push_back(driver.engine().loadClip(sounds / file));
        // The source gets its clip here, so SetSoundState can start music without an earlier
        // PlayMusic.
        audio->audioSourceMusic->clip = audio->audioClipsMusic.at(0);
    }
    platform::HeadlessAudio& device() { return driver.audio(); }

    // The folder is declared first because the log file lives in it; members are destroyed in
    // reverse, so the log goes before its folder.
    account_test::TempFolder folder;
    account_test::LogCapture log;
    platform::HeadlessDriver driver;
    AudioManager* audio = nullptr;
};

TEST_F(PlayerAudio, TheNineClipsLoadInTheOrderOfTheIds) {
    EXPECT_EQ(AudioManager::GetInstance(), audio);
    ASSERT_EQ(audio->audioClipsMusic.size(), 1u);
    ASSERT_EQ(audio->audioClipsOne.size(), 8u);
    for (platform::ClipId id : audio->audioClipsOne) EXPECT_GE(id, 0);
    EXPECT_GE(audio->audioClipsMusic[0], 0);
    // The last effect id is the last index of the eight clips.
    EXPECT_EQ(AudioManager::SoundGameWin, 7);
    // Both names share one id, as there is a single music clip.
    EXPECT_EQ(AudioManager::MusicUI, AudioManager::MusicGame0);
}

// The switch is off from the start. Even StopSound leaves no trace on the device, while PlayMusic
// writes its line of 62 marks before or regardless of the switch.
TEST_F(PlayerAudio, WithTheSwitchOffNothingSoundsButPlayMusicStillLogs) {
    EXPECT_EQ(audio->soundState, 0);
    audio->PlaySound(AudioManager::SoundButtonClick);
    audio->PlayMusic(AudioManager::MusicUI);
    audio->StopSound();
    EXPECT_TRUE(device().log().empty());
    EXPECT_EQ(log.debugLines(), std::vector<std::string>{std::string(62, '>')});
}

TEST_F(PlayerAudio, EffectsPlayAsOverlappingOneShotsWhileTheSwitchIsOn) {
    audio->soundState = 1;
    audio->PlaySound(AudioManager::SoundFoot);
    audio->PlaySound(AudioManager::SoundRight);
    // The foot and right sounds are ids 2 and 3, and the second does not replace the first.
    EXPECT_EQ(device().effectsPlayed(),
              (std::vector<platform::ClipId>{audio->audioClipsOne[2], audio->audioClipsOne[3]}));
    audio->PlaySound(8);   // no such clip: nothing, no crash
    audio->PlaySound(-1);
    EXPECT_EQ(device().effectsPlayed().size(), 2u);
    audio->StopSound();
    EXPECT_EQ(device().log().back().kind, Played::Kind::EffectsStop);
}

// StopMusic only sets the volume to 0, and the source keeps playing. SetSoundState(1) on a playing
// source leaves that volume alone; RePlayMusic and PlayMusic bring it back to 1.
TEST_F(PlayerAudio, StopMusicSilencesWithoutStoppingAndTheSwitchDoesNotUndoIt) {
    audio->SetSoundState(1);
    EXPECT_TRUE(audio->audioSourceMusic->isPlaying());
    EXPECT_EQ(device().musicClip(), audio->audioClipsMusic[0]);
    EXPECT_FLOAT_EQ(device().musicVolume(), 1);
    audio->StopMusic();
    EXPECT_FLOAT_EQ(device().musicVolume(), 0);
    audio->SetSoundState(1);  // still playing: stays silent
    EXPECT_TRUE(audio->audioSourceMusic->isPlaying());
    EXPECT_FLOAT_EQ(device().musicVolume(), 0);
    audio->RePlayMusic();
    EXPECT_FLOAT_EQ(device().musicVolume(), 1);
    audio->StopMusic();
    audio->PlayMusic(AudioManager::MusicUI);
    EXPECT_FLOAT_EQ(device().musicVolume(), 1);
}

// Switching off really stops the source, so switching on starts it afresh at volume 1, even though
// StopMusic had silenced it before.
TEST_F(PlayerAudio, SwitchingOffStopsTheMusicAndOnRestartsItAtFullVolume) {
    audio->SetSoundState(1);
    audio->StopMusic();
    audio->SetSoundState(0);
    EXPECT_FALSE(audio->audioSourceMusic->isPlaying());
    EXPECT_FALSE(device().musicPlaying());
    audio->PlaySound(AudioManager::SoundButtonClick);
    EXPECT_TRUE(device().effectsPlayed().empty());
    audio->SetSoundState(1);
    EXPECT_TRUE(device().musicPlaying());
    EXPECT_FLOAT_EQ(device().musicVolume(), 1);
    EXPECT_EQ(device().musicClip(), audio->audioClipsMusic[0]);
}

}  // namespace
