/*
 * Plays named clips by keeping a time and a playing flag for each and writing sampled poses into
 * the object tree. Play, SetTime and Update all reach applyClip through sample, so a pose shows
 * immediately and not just at the next frame. Play leaves at most one clip running, and Update
 * advances it.
 */
#include "platform/engine/anim/Animation.h"

#include <cmath>
#include <utility>

#include "platform/engine/Scene.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"

namespace platform {

void applyClip(GameObject& root, const AnimationClip& clip, float time) {
    // Paths are resolved again for each sample, so objects may come and go between frames; a track
    // without a target is skipped.
    auto target = [&root](const std::string& path) { return path.empty() ? &root : root.Find(path); };
    for (const auto& track : clip.spriteTracks)
        if (GameObject* o = target(track.path))
            if (auto* image = o->GetComponent<Image>()) image->sprite = sampleSprite(track.keys, time);
    for (const auto& track : clip.vec3Tracks) {
        GameObject* o = target(track.path);
        // Without keys the sampler would return its fallback, a zero vector, and overwrite the
        // target; the alpha tracks below are guarded for the same reason.
        if (!o || track.keys.empty()) continue;
        Vec3 v = sampleVec3(track.keys, time);
        if (track.property == AnimationClip::Property::LocalPosition) o->transform().localPosition = v;
        else o->transform().localScale = v;
    }
    for (const auto& track : clip.alphaTracks) {
        GameObject* o = target(track.path);
        if (!o || track.keys.empty()) continue;
        float a = sampleFloat(track.keys, time);
        if (auto* group = o->GetComponent<CanvasGroup>()) group->alpha = a;
        else if (auto* graphic = o->GetComponent<Graphic>()) graphic->color.a = a;
    }
}

void Animation::AddClip(AnimationClip clip) {
    if (State* existing = find(clip.name)) {
        // Replacing a clip keeps its play time and playing flag, so a running clip continues with
        // the new tracks.
        existing->clip = std::move(clip);
        return;
    }
    states_.push_back({std::move(clip)});
}

Animation::State* Animation::find(std::string_view name) {
    for (auto& s : states_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

const Animation::State* Animation::find(std::string_view name) const {
    for (const auto& s : states_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    const State* s = find(name);
    return s ? &s->clip : nullptr;
}

void Animation::sample(const State& state) const { applyClip(gameObject(), state.clip, state.time); }

bool Animation::Play(std::string_view name) {
    State* chosen = find(name);
    if (!chosen) return false;
    // The other clips are rewound, but the chosen one keeps its time: after SetTime to 0.5, Play
    // starts from the pose at 0.5 seconds.
    for (auto& s : states_)
        if (&s != chosen && s.playing) {
            s.playing = false;
            s.time = 0;
        }
    chosen->playing = true;
    sample(*chosen);
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s.playing = false;
        s.time = 0;
    }
}

void Animation::Stop(std::string_view name) {
    if (State* s = find(name)) {
        s->playing = false;
        s->time = 0;
    }
}

void Animation::SetTime(std::string_view name, float seconds) {
    if (State* s = find(name)) {
        // Negative times become 0, with no upper limit here. A stopped clip only stores the time
        // for its next Play.
        s->time = seconds < 0 ? 0 : seconds;
        if (s->playing) sample(*s);
    }
}

float Animation::GetTime(std::string_view name) const {
    const State* s = find(name);
    return s ? s->time : 0;
}

bool Animation::IsPlaying(std::string_view name) const {
    const State* s = find(name);
    return s && s->playing;
}

bool Animation::isPlaying() const {
    for (const auto& s : states_)
        if (s.playing) return true;
    return false;
}

void Animation::OnEnable() {
    // A clip still marked as playing from before the object was disabled carries on instead of
    // giving way to the first one.
    if (playAutomatically && !states_.empty() && !isPlaying()) Play(states_.front().clip.name);
}

void Animation::Update(float dt) {
    for (auto& s : states_) {
        if (!s.playing) continue;
        scene().markAnimating();
        float length = s.clip.duration();
        s.time += dt;
        // Tested before the loop case, where a zero length would be the divisor of fmod.
        if (length <= 0) {  // a pose, not a motion
            sample(s);
            s.playing = false;
        } else if (s.clip.loop) {
            // Keeps the overshoot: with a length of 1, 0.95 plus 0.1 continues at 0.05.
            s.time = std::fmod(s.time, length);
            sample(s);
        } else if (s.time >= length) {
            // Clamped so that the exact final pose is shown even when dt overshoots; the rewind
            // afterwards lets the next Play begin at 0.
            s.time = length;
            sample(s);
            s.playing = false;
            s.time = 0;
        } else {
            sample(s);
        }
    }
}

}  // namespace platform
