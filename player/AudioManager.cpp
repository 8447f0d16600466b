/*
 * Plays effects and music by list index, and plays nothing new while soundState is 0, its initial
 * value. Music is silenced in two ways: StopMusic() and RePlayMusic() only change the volume while
 * the track runs on, whereas SetSoundState() really stops and starts the source.
 */
#include "player/AudioManager.h"

#include <string>

#include "platform/engine/audio/EffectSource.h"
#include "platform/engine/audio/MusicSource.h"
#include "platform/log/DebugLog.h"
#include "player/Utils.h"

AudioManager* AudioManager::instance = nullptr;

namespace {

// The clip under id, or -1 (with a log line) when the list has no such entry.
platform::ClipId clipAt(const std::vector<platform::ClipId>& clips, int id, const char* what) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (id >= 0 && static_cast<std::size_t>(id) < clips.size()) return clips[static_cast<std::size_t>(id)];
    platform::DebugLog::warning(std::string("Audio: no ") + what + " clip " + std::to_string(id));
    return -1;
}

}  // namespace

void AudioManager::Awake() { instance = this; }

void AudioManager::OnDestroy() {
    // A newer manager may have taken over `instance`, and it must stay registered.
    if (instance == this) instance = nullptr;
}

void AudioManager::PlaySound(int id) {
    if (soundState == 0 || !audioSourceSound) return;
    const platform::ClipId clip = clipAt(audioClipsOne, id, "effect");
    if (clip >= 0) audioSourceSound->PlayOneShot(clip);
}

void AudioManager::StopSound() {
    if (soundState != 0 && audioSourceSound) audioSourceSound->Stop();
}

void AudioManager::PlayMusic(int id) {
    Utils::Log(std::string(62, '>'));
    if (soundState == 0 || !audioSourceMusic) return;
    // Undoes an earlier StopMusic(). It comes before the clip check, so even an unknown id makes
    // the current track audible again.
    audioSourceMusic->SetVolume(1);
    const platform::ClipId clip = clipAt(audioClipsMusic, id, "music");
    if (clip < 0) return;
    audioSourceMusic->clip = clip;
    audioSourceMusic->Play();
}

void AudioManager::StopMusic() {
    if (audioSourceMusic) audioSourceMusic->SetVolume(0);
}

void AudioManager::RePlayMusic() {
    if (audioSourceMusic) audioSourceMusic->SetVolume(1);
}

void AudioManager::SetSoundState(int _state) {
    soundState = _state;
    if (!audioSourceMusic) return;
    if (soundState != 0) {
        // Music that is already playing keeps its volume, so a track muted by StopMusic() stays
        // muted.
        if (!audioSourceMusic->isPlaying()) {
            audioSourceMusic->Play();
            audioSourceMusic->SetVolume(1);
        }
    } else if (audioSourceMusic->isPlaying()) {
        audioSourceMusic->Stop();
    }
}
