#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/sdl/SdlTestSupport.h"

namespace {

// A mono 16-bit PCM WAV of a short square wave.
std::string wav(int samples) {
    std::string data;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto put16 = [&](uint16_t v) { data += static_cast<char>(v & 0xff); data += static_cast<char>(v >> 8); };
    data += "RIFF";
    put32(36 + samples * 2);
    data += "WAVEfmt ";
    put32(16);
    put16(1);        // PCM
    put16(1);        // mono
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    data += "data";
    put32(samples * 2);
    for (int i = 0; i < samples; ++i) put16((i / 50) % 2 ? 0x2000 : 0xE000);
    return data;
}

TEST(SdlAudio, PlaysMusicAndEffectsAndRefusesBadFiles) {
    sdltest::useHeadlessDrivers();
    sdltest::TempDir dir;
    platform::SdlAudio audio;
    ASSERT_FALSE(audio.silent());  // the dummy driver is a device
    std::string tune = dir.write("tune.wav", wav(22050));
    platform::ClipId clip = audio.loadClip(tune);
    ASSERT_GE(clip, 0);
    EXPECT_EQ(audio.loadClip(tune), clip);
    EXPECT_EQ(audio.loadClip(dir.file("missing.ogg")), -1);
    EXPECT_EQ(audio.loadClip(dir.write("noise.ogg", "not a sound file at all")), -1);

    EXPECT_FALSE(audio.musicPlaying());
    audio.playMusic(clip, true, 0.5f);
    EXPECT_TRUE(audio.musicPlaying());
    for (int i = 0; i < 40; ++i) audio.playEffect(clip, 1.0f);  // more than there are channels
    audio.stopEffects();
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    audio.playMusic(-1, true, 1.0f);  // unknown ids do nothing
    audio.playEffect(99, 1.0f);
    EXPECT_FALSE(audio.musicPlaying());
}

bool mixerMapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libSDL2_mixer") != std::string::npos;
}

// Without a device the game plays silently and the mixer library leaves memory again; a later
// audio with a device opens it afresh. ALSA with an empty configuration has no device at all.
TEST(SdlAudio, WithoutADeviceTheMixerLeavesMemory) {
    sdltest::useHeadlessDrivers();
    sdltest::TempDir dir;
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", dir.write("empty.conf", "").c_str(), 1);
    {
        platform::SdlAudio audio;
        unsetenv("ALSA_CONFIG_PATH");
        if (!SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "this SDL has no ALSA driver";
        EXPECT_TRUE(audio.silent());
        EXPECT_FALSE(mixerMapped());
        EXPECT_GE(audio.loadClip(dir.write("tune.wav", wav(100))), 0);  // silent clips still load
    }
    sdltest::useHeadlessDrivers();
    platform::SdlAudio audio;
    EXPECT_FALSE(audio.silent());
    EXPECT_TRUE(mixerMapped());
    EXPECT_GE(audio.loadClip(dir.file("tune.wav")), 0);
}

// Where no device opened, SDL's audio stays up until the first frame has shown (closing it
// waits for SDL's device watch), and closes at the next wait.
TEST(SdlAudio, WithoutADeviceSdlsAudioClosesOnceTheFirstFrameShows) {
    sdltest::TempDir dir;
    auto backend = sdltest::openBackend("software", 640, 360);
    ASSERT_TRUE(backend);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", dir.write("empty.conf", "").c_str(), 1);
    backend->audio();
    unsetenv("ALSA_CONFIG_PATH");
    sdltest::useHeadlessDrivers();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "this SDL has no ALSA driver";
    backend->waitEvents(0.01);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO)) << "no frame has shown yet";
    backend->render(platform::DrawList{});
    backend->waitEvents(0.01);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace
