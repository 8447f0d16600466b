#pragma once
// A silent audio device that records what it was asked to play, for tests.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"

namespace platform {

class HeadlessAudio : public AudioDevice {
public:
    struct Played {
        enum class Kind { Music, MusicVolume, MusicStop, Effect, EffectsStop };
        Kind kind;
        ClipId clip = -1;
        float volume = 0;
        bool loop = false;
    };

    // A clip id for a name without a file behind it.
    ClipId registerClip(const std::string& name);
    const std::string& clipName(ClipId id) const;  // "" for an unknown id

    ClipId loadClip(const std::string& path) override;  // registered names, or files that exist
    void playMusic(ClipId clip, bool loop, float volume) override;
    void setMusicVolume(float volume) override;
    void stopMusic() override;
    bool musicPlaying() const override { return musicPlaying_; }
    void playEffect(ClipId clip, float volume) override;
    void stopEffects() override;

    ClipId musicClip() const { return musicClip_; }
    float musicVolume() const { return musicVolume_; }
    bool musicLoops() const { return musicLoop_; }
    void endMusic() { musicPlaying_ = false; }  // a track that does not loop has run out
    const std::vector<Played>& log() const { return log_; }
    std::vector<ClipId> effectsPlayed() const;
    void clearLog() { log_.clear(); }

private:
    std::map<std::string, ClipId> ids_;
    std::vector<std::string> names_;
    std::vector<Played> log_;
    ClipId musicClip_ = -1;
    float musicVolume_ = 0;
    bool musicLoop_ = false;
    bool musicPlaying_ = false;
};

}  // namespace platform
