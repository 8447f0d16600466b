/*
 * Works out clip lengths, builds sprite-frame clips and samples tracks at a given time. Keys must
 * be in ascending time order: duration looks only at the last key of each track, and the samplers
 * scan from the front and stop at the first key late enough.
 */
#include "platform/engine/anim/AnimationClip.h"

#include <algorithm>
#include <utility>

namespace platform {

float AnimationClip::duration() const {
    if (length > 0) return length;
    float last = 0;
    for (const auto& t : spriteTracks)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    for (const auto& t : vec3Tracks)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    for (const auto& t : alphaTracks)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    return last;
}

AnimationClip AnimationClip::spriteFrames(std::string name, const std::vector<SpriteId>& frames, float fps, bool loop,
                                          std::string path) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    // Three frames at 10 fps get keys at 0, 0.1 and 0.2 and a length of 0.3. An fps of zero or
    // less falls back to 0.1 seconds per frame.
    float step = fps > 0 ? 1.0f / fps : 0.1f;
    SpriteTrack track{std::move(path), {}};
    for (size_t i = 0; i < frames.size(); ++i) track.keys.push_back({static_cast<float>(i) * step, frames[i]});
    clip.spriteTracks.push_back(std::move(track));
    clip.length = static_cast<float>(frames.size()) * step;  // the last frame shows for a full step
    return clip;
}

SpriteId sampleSprite(const std::vector<AnimationClip::SpriteKey>& keys, float time) {
    if (keys.empty()) return -1;
    // Starting from the first key covers times before it; a key takes effect exactly at its own
    // time.
    SpriteId current = keys.front().sprite;
    for (const auto& k : keys) {
        if (k.time > time) break;
        current = k.sprite;
    }
    return current;
}

namespace {
template <class Key, class Value, class Mix>
Value sampleLinear(const std::vector<Key>& keys, float time, Value fallback, Mix mix) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // Between keys at 1 and 3, time 1.5 gives t = 0.25. Two keys at the same time make a
            // jump: the earlier value holds up to that time, and the later one applies after it.
            float t = span > 0 ? (time - keys[i - 1].time) / span : 1;
            return mix(keys[i - 1].value, keys[i].value, t);
        }
    }
    return keys.back().value;
}
}  // namespace

Vec3 sampleVec3(const std::vector<AnimationClip::Vec3Key>& keys, float time) {
    return sampleLinear(keys, time, Vec3{}, [](Vec3 a, Vec3 b, float t) { return lerp(a, b, t); });
}

float sampleFloat(const std::vector<AnimationClip::FloatKey>& keys, float time) {
    return sampleLinear(keys, time, 1.0f, [](float a, float b, float t) { return a + (b - a) * t; });
}

}  // namespace platform
