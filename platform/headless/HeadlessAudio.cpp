#include "platform/headless/HeadlessAudio.h"

#include <filesystem>

namespace platform {

ClipId HeadlessAudio::registerClip(const std::string& name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    ClipId id = static_cast<ClipId>(names_.size());
    names_.push_back(name);
    ids_[name] = id;
    return id;
}

const std::string& HeadlessAudio::clipName(ClipId id) const {
    static const std::string none;
    if (id < 0 || id >= static_cast<ClipId>(names_.size())) return none;
    return names_[static_cast<size_t>(id)];
}

ClipId HeadlessAudio::loadClip(const std::string& path) {
    if (ids_.count(path)) return ids_[path];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return -1;
    return registerClip(path);
}

void HeadlessAudio::playMusic(ClipId clip, bool loop, float volume) {
    musicClip_ = clip;
    musicLoop_ = loop;
    musicVolume_ = volume;
    musicPlaying_ = clip >= 0;
    log_.push_back({Played::Kind::Music, clip, volume, loop});
}

void HeadlessAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    log_.push_back({Played::Kind::MusicVolume, musicClip_, volume, musicLoop_});
}

void HeadlessAudio::stopMusic() {
    musicPlaying_ = false;
    log_.push_back({Played::Kind::MusicStop, musicClip_, musicVolume_, musicLoop_});
}

void HeadlessAudio::playEffect(ClipId clip, float volume) { log_.push_back({Played::Kind::Effect, clip, volume, false}); }

void HeadlessAudio::stopEffects() { log_.push_back({Played::Kind::EffectsStop}); }

std::vector<ClipId> HeadlessAudio::effectsPlayed() const {
    std::vector<ClipId> out;
    for (const auto& p : log_)
        if (p.kind == Played::Kind::Effect) out.push_back(p.clip);
    return out;
}

}  // namespace platform
