#pragma once
// SDL2_mixer, opened when the game opens its audio. Without an audio device the game plays
// silently and closes the library again, so the mixer and the codec libraries it is built with
// (about 2 MB resident) leave memory.

#include <SDL2/SDL_mixer.h>

#include <string>

namespace platform {

struct MixerLibrary {
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadMUS) loadMusic = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
    decltype(&Mix_LoadWAV_RW) loadChunk = nullptr;  // takes an SDL_RWops
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_VolumeMusic) volumeMusic = nullptr;
    decltype(&Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannel = nullptr;  // ticks -1: to the end
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&Mix_GroupOldest) groupOldest = nullptr;

    // The library, opened on the first call and kept until unload; null when it cannot be,
    // with the reason in error (every later call gives the same answer).
    static const MixerLibrary* get(std::string& error);
    // Closes the library when nothing of it is in use (no device opened); a later get opens
    // it afresh. The browser build links the mixer in and keeps it.
    static void unload();
};

}  // namespace platform
