#pragma once
// A named animation clip: tracks of keys over time, each aimed at an object by a path
// relative to the animated object ("" = the object itself, "Body/Face" = a descendant).
//   sprite tracks  switch the sprite of the target's Image (a key holds until the next)
//   vector tracks  move or scale the target (linear between keys)
//   alpha tracks   fade the target's Graphic, or its CanvasGroup when it has one (linear)

#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Vec3.h"

namespace platform {

struct AnimationClip {
    struct SpriteKey {
        float time;
        SpriteId sprite;
    };
    struct Vec3Key {
        float time;
        Vec3 value;
    };
    struct FloatKey {
        float time;
        float value;
    };
    struct SpriteTrack {
        std::string path;
        std::vector<SpriteKey> keys;
    };
    enum class Property { LocalPosition, LocalScale };
    struct Vec3Track {
        std::string path;
        Property property = Property::LocalScale;
        std::vector<Vec3Key> keys;
    };
    struct AlphaTrack {
        std::string path;
        std::vector<FloatKey> keys;
    };

    std::string name;
    float length = 0;  // seconds; 0 = the time of the last key
    bool loop = false;
    std::vector<SpriteTrack> spriteTracks;
    std::vector<Vec3Track> vec3Tracks;
    std::vector<AlphaTrack> alphaTracks;

    float duration() const;

    // A sprite-frame clip: frames shown one after another at fps on the target's Image.
    static AnimationClip spriteFrames(std::string name, const std::vector<SpriteId>& frames, float fps, bool loop,
                                      std::string path = "");
};

// Values of a track at a time (clamped to the first and last keys).
SpriteId sampleSprite(const std::vector<AnimationClip::SpriteKey>& keys, float time);
Vec3 sampleVec3(const std::vector<AnimationClip::Vec3Key>& keys, float time);
float sampleFloat(const std::vector<AnimationClip::FloatKey>& keys, float time);

}  // namespace platform
