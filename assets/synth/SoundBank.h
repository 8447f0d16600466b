#pragma once
// The game's clips in the order the audio manager indexes them: music 0 first, then
// the effects 0 to 7.

#include <array>
#include <vector>

namespace synth {

struct ClipRecipe {
    const char* id;                   // the audio manager's constant for the clip
    std::vector<double> (*render)();  // mono samples in -1..1 at kSampleRate
};

constexpr int kMusicClips = 1;
constexpr int kEffectClips = 8;

const std::array<ClipRecipe, kMusicClips + kEffectClips>& soundBank();

}  // namespace synth
