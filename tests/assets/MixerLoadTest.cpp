// The game plays the clips through SDL2_mixer: every clip must decode from its Ogg Vorbis file
// (effects as chunks, the music as a stream) to the length of its master, sample for sample (a
// longer or shorter decoding would put a gap or a jump into the music loop), and sound like the
// master: as loud, with the same spectrum. Runs on SDL's dummy audio driver, so no sound device is needed.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/AssetPaths.h"
#include "assets/tools/SoundAnalysis.h"
#include "assets/tools/WavReader.h"

namespace {

std::string soundPath(const char* name) { return std::string(assets::kSoundDirectory) + "/" + name; }
std::string masterPath(const char* name) {
    return (std::filesystem::path(assets::kSoundMasterDirectory) / name).replace_extension(".wav").string();
}

// The first channel of a chunk decoded to 16-bit stereo.
std::vector<double> leftChannel(const Mix_Chunk& chunk) {
    std::vector<std::int16_t> frames(chunk.alen / sizeof(std::int16_t));
    std::memcpy(frames.data(), chunk.abuf, frames.size() * sizeof(std::int16_t));
    std::vector<double> left;
    for (size_t i = 0; i < frames.size(); i += 2) left.push_back(frames[i] / 32768.0);
    return left;
}

TEST(AssetsMixer, EveryClipDecodesInSdlMixerToItsMaster) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    std::vector<const char*> files(assets::kMusicFiles.begin(), assets::kMusicFiles.end());
    files.insert(files.end(), assets::kEffectFiles.begin(), assets::kEffectFiles.end());
    for (const char* name : files) {
        Mix_Chunk* chunk = Mix_LoadWAV(soundPath(name).c_str());
        ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        std::vector<double> decoded = leftChannel(*chunk);
        Mix_FreeChunk(chunk);
        assettools::WavData master = assettools::readWav(masterPath(name));
        ASSERT_TRUE(master.ok) << name << ": " << master.error;
        ASSERT_EQ(decoded.size(), master.samples.size()) << name;
        // It sounds like the master: as loud, and with the same balance of low and high bands
        // (a lossy encoding does not keep the waveform, so samples are not compared one by one).
        EXPECT_NEAR(assettools::toDecibels(assettools::rmsLevel(decoded)),
                    assettools::toDecibels(assettools::rmsLevel(master.samples)), 0.5)
            << name;
        std::vector<double> heard = assettools::bandProfile(decoded, 44100, 24);
        std::vector<double> meant = assettools::bandProfile(master.samples, 44100, 24);
        double distance = 0.0;
        for (size_t k = 0; k < heard.size(); ++k) distance += std::fabs(heard[k] - meant[k]);
        EXPECT_LT(distance, 0.05) << name;
    }
    for (const char* name : assets::kMusicFiles) {
        Mix_Music* music = Mix_LoadMUS(soundPath(name).c_str());
        ASSERT_NE(music, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG) << name;
        Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace
