#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/log/DebugLog.h"

namespace platform {

namespace {

constexpr int kEffectChannels = 16;

// libasound prints its own errors to stderr (a machine without a sound card gets a screenful
// at every start). SDL loads libasound itself; loading it first here and pointing its error
// handler at the debug log leaves the one warning below as the only line by default.
#ifdef __linux__
void alsaErrorToLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    (void)file;
    (void)line;
    (void)error;
    DebugLog::debug(std::string("ALSA: ") + (function ? function : "") + ": " + text);
}
#endif

void routeAlsaErrorsToLog() {
#ifdef __linux__  // ALSA is Linux's; a browser has none
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void* library = dlopen("libasound.so.2", RTLD_LAZY);  // stays loaded: SDL uses it too
    if (!library) return;
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(alsaErrorToLog);
#endif
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// When no device opens, SDL's audio stays up for now: quitting it joins SDL's device-watch
// thread, which can take a tenth of a second, and would hold up the first frame.
SdlAudio::SdlAudio() {
    routeAlsaErrorsToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog::warning(std::string("audio: no audio device, playing silently (") +
                          SDL_GetError() + ")");
        return;
    }
    sdlAudioUp_ = true;
    std::string unavailable;
    const MixerLibrary* mix = MixerLibrary::get(unavailable);
    if (!mix) {
        DebugLog::warning("audio: " + unavailable + ", playing silently");
        MixerLibrary::unload();
        return;
    }
    mix->init(MIX_INIT_OGG);
    if (mix->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        DebugLog::warning(std::string("audio: no audio device, playing silently (") +
                          Mix_GetError() + ")");
        mix->quit();
        MixerLibrary::unload();
        return;
    }
    mix->allocateChannels(kEffectChannels);
    mix_ = mix;
    opened_ = true;
}

void SdlAudio::finishClosing() {
    if (!closePending()) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioUp_ = false;
}

SdlAudio::~SdlAudio() {
    if (!sdlAudioUp_) return;
    if (!opened_) {  // nothing was loaded
        finishClosing();
        return;
    }
    mix_->haltMusic();
    mix_->haltChannel(-1);
    for (Clip& clip : clips_) {
        if (clip.music) mix_->freeMusic(clip.music);
        if (clip.effect) mix_->freeChunk(clip.effect);
    }
    mix_->closeAudio();
    mix_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Clip* SdlAudio::find(ClipId clip) {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return nullptr;
    return &clips_[clip];
}

ClipId SdlAudio::loadClip(const std::string& path) {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].path == path) return static_cast<ClipId>(i);
    Clip clip;
    clip.path = path;
    if (opened_) {
        // Opening as music reads only the header, so this checks the file cheaply.
        clip.music = mix_->loadMusic(path.c_str());
        if (!clip.music) {
            DebugLog::warning("audio: cannot load " + path + ": " + Mix_GetError());
            return -1;
        }
    } else if (!std::ifstream(path, std::ios::binary)) {
        DebugLog::warning("audio: sound file not found: " + path);
        return -1;
    }
    clips_.push_back(clip);
    return static_cast<ClipId>(clips_.size()) - 1;
}

void SdlAudio::playMusic(ClipId id, bool loop, float volume) {
    Clip* clip = find(id);
    if (!opened_ || !clip || !clip->music) return;
    mix_->volumeMusic(mixerVolume(volume));
    if (mix_->playMusic(clip->music, loop ? -1 : 1) != 0)
        DebugLog::warning("audio: cannot play " + clip->path + ": " + Mix_GetError());
}

void SdlAudio::setMusicVolume(float volume) {
    if (opened_) mix_->volumeMusic(mixerVolume(volume));
}

void SdlAudio::stopMusic() {
    if (opened_) mix_->haltMusic();
}

bool SdlAudio::musicPlaying() const { return opened_ && mix_->playingMusic() != 0; }

void SdlAudio::playEffect(ClipId id, float volume) {
    Clip* clip = find(id);
    if (!opened_ || !clip) return;
    if (!clip->effect && !clip->effectFailed) {
        clip->effect = mix_->loadChunk(SDL_RWFromFile(clip->path.c_str(), "rb"), 1);
        if (!clip->effect) {
            clip->effectFailed = true;
            DebugLog::warning("audio: cannot decode " + clip->path + ": " + Mix_GetError());
        }
    }
    if (!clip->effect) return;
    // Set the channel's volume before it starts, so no sample plays at the old volume.
    int channel = mix_->groupAvailable(-1);
    if (channel < 0) {
        channel = mix_->groupOldest(-1);
        if (channel >= 0) mix_->haltChannel(channel);
    }
    if (channel < 0) return;
    mix_->volume(channel, mixerVolume(volume));
    mix_->playChannel(channel, clip->effect, 0, -1);
}

void SdlAudio::stopEffects() {
    if (opened_) mix_->haltChannel(-1);
}

}  // namespace platform
