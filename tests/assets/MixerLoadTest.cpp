// The game plays the clips through SDL2_mixer: every effect must load as a chunk and the
// music as a stream. Runs on SDL's dummy audio driver, so no sound device is needed.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <string>

#include "assets/AssetPaths.h"

namespace {

TEST(AssetsMixer, EveryClipLoadsInSdlMixer) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const char* name : assets::kEffectFiles) {
        std::string path = std::string(assets::kSoundDirectory) + "/" + name;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 1000u) << name;
        Mix_FreeChunk(chunk);
    }
    for (const char* name : assets::kMusicFiles) {
        std::string path = std::string(assets::kSoundDirectory) + "/" + name;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_WAV) << name;
        Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace
