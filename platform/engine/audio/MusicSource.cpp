#include "platform/engine/audio/MusicSource.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

AudioDevice& MusicSource::device() const { return engine().backend().audio(); }

void MusicSource::Play() {
    if (clip < 0) {
        playing_ = false;
        return;
    }
    device().playMusic(clip, loop, volume_);
    playing_ = true;
}

void MusicSource::Stop() {
    if (playing_) device().stopMusic();
    playing_ = false;
}

bool MusicSource::isPlaying() const { return playing_ && device().musicPlaying(); }

void MusicSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (playing_) device().setMusicVolume(volume_);
}

void MusicSource::Start() {
    if (playOnAwake) Play();
}

void MusicSource::OnDisable() { Stop(); }

}  // namespace platform
