// SDL2_mixer in the web build: linked into the program (a browser cannot open libraries), so
// the table holds its functions directly.

#include "platform/sdl/MixerLibrary.h"

namespace platform {

const MixerLibrary* MixerLibrary::get(std::string& error) {
    static const MixerLibrary linked{&Mix_Init,           &Mix_Quit,          &Mix_OpenAudio,      &Mix_CloseAudio,
                                     &Mix_AllocateChannels, &Mix_LoadMUS,     &Mix_FreeMusic,      &Mix_LoadWAV_RW,
                                     &Mix_FreeChunk,      &Mix_PlayMusic,     &Mix_HaltMusic,      &Mix_VolumeMusic,
                                     &Mix_PlayingMusic,   &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Volume,
                                     &Mix_GroupAvailable, &Mix_GroupOldest};
    error.clear();
    return &linked;
}

void MixerLibrary::unload() {}

}  // namespace platform
