#pragma once
// The music source: one clip at a time on the audio device's music channel, with its own
// volume and loop flag. Clips are ids from Engine::loadClip, wired at scene build (usually
// from a list of clips indexed by the game's music ids).

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"

namespace platform {

class MusicSource : public Component {
public:
    ClipId clip = -1;
    bool loop = true;
    bool playOnAwake = false;  // starts when the object first becomes active

    void Play();  // the clip from its beginning
    void Stop();
    bool isPlaying() const;
    float volume() const { return volume_; }
    void SetVolume(float volume);  // 0..1, applies to the playing music at once

protected:
    void Start() override;
    void OnDisable() override;

private:
    AudioDevice& device() const;

    float volume_ = 1;
    bool playing_ = false;
};

}  // namespace platform
