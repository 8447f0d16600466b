#pragma once
// Audio through SDL2_mixer: one streamed music track and overlapping effect channels.
// Without an audio device everything plays silently (one log line says so), and the mixer
// library is closed again (MixerLibrary).

#include <SDL2/SDL_mixer.h>

#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/sdl/MixerLibrary.h"

namespace platform {

class SdlAudio : public AudioDevice {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool silent() const { return !opened_; }
    // No device opened but SDL's audio is still up: closing it waits for SDL's device watch to
    // stop (up to a tenth of a second), so the backend does it after the first frame.
    bool closePending() const { return sdlAudioUp_ && !opened_; }
    void finishClosing();

    ClipId loadClip(const std::string& path) override;
    void playMusic(ClipId clip, bool loop, float volume) override;
    void setMusicVolume(float volume) override;
    void stopMusic() override;
    bool musicPlaying() const override;
    void playEffect(ClipId clip, float volume) override;
    void stopEffects() override;

private:
    struct Clip {
        std::string path;
        Mix_Music* music = nullptr;   // opened on first use as music
        Mix_Chunk* effect = nullptr;  // decoded on first use as an effect
        bool effectFailed = false;
    };
    Clip* find(ClipId clip);

    bool sdlAudioUp_ = false;  // SDL's audio subsystem was started here
    bool opened_ = false;
    const MixerLibrary* mix_ = nullptr;  // set while opened_
    std::vector<Clip> clips_;
};

}  // namespace platform
