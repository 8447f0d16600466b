/*
 * Adds sounds into sample buffers and shapes the result by scaling, fading, trimming or rotating
 * it in place. Lengths in seconds become sample counts through kSampleRate and are capped to the
 * buffer, so a fade longer than the clip covers the whole clip. Apart from peakOf, the helpers
 * change the vector they are given.
 */
#include "assets/synth/Mix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/synth/Voice.h"

namespace synth {

void mixInto(std::vector<double>& target, const std::vector<double>& sound, long offset,
             double gain, bool wrap) {
    if (offset < 0) offset = 0;
    if (!wrap && target.size() < static_cast<size_t>(offset) + sound.size())
        target.resize(static_cast<size_t>(offset) + sound.size(), 0.0);
    if (target.empty()) return;
    const size_t n = target.size();
    for (size_t i = 0; i < sound.size(); ++i) {
        // The modulo only matters when wrapping: with 10 samples and offset 8, a 4-sample sound
        // lands on 8, 9, 0 and 1.
        size_t at = (static_cast<size_t>(offset) + i) % n;
        target[at] += sound[i] * gain;
    }
}

double peakOf(const std::vector<double>& buffer) {
    double peak = 0.0;
    for (double x : buffer) peak = std::max(peak, std::fabs(x));
    return peak;
}

void normalise(std::vector<double>& buffer, double peak) {
    double current = peakOf(buffer);
    // Silence has no peak to scale from, and the division below needs one.
    if (current <= 0.0) return;
    double gain = peak / current;
    for (double& x : buffer) x *= gain;
}

void fadeIn(std::vector<double>& buffer, double seconds) {
    size_t n = std::min(buffer.size(), static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < n; ++i)
        buffer[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
}

void fadeOut(std::vector<double>& buffer, double seconds) {
    size_t n = std::min(buffer.size(), static_cast<size_t>(seconds * kSampleRate));
    size_t start = buffer.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // Counting from i + 1 brings x to exactly 1 on the last sample, so the buffer ends at
        // zero.
        double x = static_cast<double>(i + 1) / static_cast<double>(n);
        buffer[start + i] *= 0.5 + 0.5 * std::cos(std::numbers::pi * x);
    }
}

void trimTail(std::vector<double>& buffer, double threshold, double padSeconds) {
    size_t last = 0;
    for (size_t i = 0; i < buffer.size(); ++i)
        if (std::fabs(buffer[i]) > threshold) last = i;
    // A silent buffer leaves last at 0, so at most the padding remains.
    size_t keep = std::min(buffer.size(), last + static_cast<size_t>(padSeconds * kSampleRate));
    buffer.resize(keep);
}

void rotateToZeroCrossing(std::vector<double>& loop, double searchSeconds) {
    const size_t n = loop.size();
    if (n < 2) return;
    size_t limit = std::min(n - 1, static_cast<size_t>(searchSeconds * kSampleRate));
    size_t best = 0;
    double bestValue = std::fabs(loop[0]);
    for (size_t i = 1; i <= limit; ++i) {
        // A sign change between i-1 and i: start on the smaller of the two.
        double v = std::fabs(loop[i]);
        if (v < bestValue) {
            bestValue = v;
            best = i;
        }
    }
    // Rotation keeps the cyclic order, so the old seam just moves inside the loop.
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(best), loop.end());
}

}  // namespace synth
