#pragma once
// Buffer helpers used when assembling clips: mixing at an offset, fades, loudness.

#include <vector>

namespace synth {

// Adds `sound` × gain into `target` starting at sample `offset`. With `wrap`, samples
// beyond the end continue at the start; otherwise `target` grows as needed.
void mixInto(std::vector<double>& target, const std::vector<double>& sound, long offset,
             double gain, bool wrap);

// Scales the buffer so that its largest magnitude is `peak` (no change for silence).
void normalise(std::vector<double>& buffer, double peak);

// Raised-cosine fades over the first and last `seconds` of the buffer.
void fadeIn(std::vector<double>& buffer, double seconds);
void fadeOut(std::vector<double>& buffer, double seconds);

// Cuts the buffer after the last sample louder than `threshold`, keeping `padSeconds`.
void trimTail(std::vector<double>& buffer, double threshold, double padSeconds);

// Rotates a seamless loop so that it starts at the zero crossing nearest its start
// (within `searchSeconds`), so that the very first playback starts without a step.
void rotateToZeroCrossing(std::vector<double>& loop, double searchSeconds);

double peakOf(const std::vector<double>& buffer);

}  // namespace synth
