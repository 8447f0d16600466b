#pragma once
// The background music: a calm 16-bar loop in F major at 84 beats per minute
// (about 45.7 seconds) that repeats without a seam.

#include <vector>

namespace synth::music {

constexpr double kBeatsPerMinute = 84.0;
constexpr int kBars = 16;
constexpr int kBeatsPerBar = 4;

std::vector<double> calmLoop();

}  // namespace synth::music
