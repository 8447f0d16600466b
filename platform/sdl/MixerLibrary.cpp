/*
 * Loads SDL2_mixer at run time and fills a table of its functions. The first get opens the library
 * and caches the outcome, which later calls reuse until unload discards it.
 */
#include "platform/sdl/MixerLibrary.h"

#include "platform/dynamic/SharedLibrary.h"

#include <optional>

namespace platform {
namespace {

using shared_library::bind;

// An empty error marks the table as usable. The handle is kept even when a function is missing, so
// unload can still close the library.
struct Loaded {
    void* handle = nullptr;
    MixerLibrary library;
    std::string error;
};

Loaded open() {
    Loaded loaded;
    void* handle = shared_library::open("libSDL2_mixer-2.0.so.0", loaded.error);
    if (!handle) return loaded;
    loaded.handle = handle;
    MixerLibrary& m = loaded.library;
    std::string& e = loaded.error;
    // Binding stops at the first failure, leaving the later pointers null.
    const bool complete = bind(handle, "Mix_Init", m.init, e) && bind(handle, "Mix_Quit", m.quit, e) &&
           bind(handle, "Mix_OpenAudio", m.openAudio, e) && bind(handle, "Mix_CloseAudio", m.closeAudio, e) &&
           bind(handle, "Mix_AllocateChannels", m.allocateChannels, e) && bind(handle, "Mix_LoadMUS", m.loadMusic, e) &&
           bind(handle, "Mix_FreeMusic", m.freeMusic, e) && bind(handle, "Mix_LoadWAV_RW", m.loadChunk, e) &&
           bind(handle, "Mix_FreeChunk", m.freeChunk, e) && bind(handle, "Mix_PlayMusic", m.playMusic, e) &&
           bind(handle, "Mix_HaltMusic", m.haltMusic, e) && bind(handle, "Mix_VolumeMusic", m.volumeMusic, e) &&
           bind(handle, "Mix_PlayingMusic", m.playingMusic, e) &&
           bind(handle, "Mix_PlayChannelTimed", m.playChannel, e) &&
           bind(handle, "Mix_HaltChannel", m.haltChannel, e) && bind(handle, "Mix_Volume", m.volume, e) &&
           bind(handle, "Mix_GroupAvailable", m.groupAvailable, e) &&
           bind(handle, "Mix_GroupOldest", m.groupOldest, e);
    // Since get judges success by error alone, a failed bind without a message must set one, or a
    // partly filled table would be handed out.
    if (!complete && e.empty()) e = "SDL2_mixer is incomplete";
    return loaded;
}

// Only the thread that runs the game opens audio.
std::optional<Loaded> current;

}  // namespace

const MixerLibrary* MixerLibrary::get(std::string& error) {
    if (!current) current = open();
    error = current->error;
    // The pointer refers into current, so it must not be used after unload.
    return current->error.empty() ? &current->library : nullptr;
}

void MixerLibrary::unload() {
    if (!current) return;
    // The handle is null when the library could not be opened; the cached error is still cleared
    // below, so the next get tries again.
    if (current->handle) dlclose(current->handle);
    current.reset();
}

}  // namespace platform
