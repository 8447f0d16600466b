#pragma once
// Renders single notes of a patch into sample buffers.

#include <cstdint>
#include <vector>

#include "assets/synth/Patch.h"

namespace synth {

constexpr int kSampleRate = 44100;

// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractional numbers bend the pitch.
double noteFrequency(double midiNote);

class Voice {
public:
    explicit Voice(std::uint32_t noiseSeed = 1) : noiseSeed_(noiseSeed) {}

    // The note held for `gate` seconds, plus its release, at the given velocity (0..1).
    std::vector<double> render(const Patch& patch, double frequency, double gate,
                               double velocity);

private:
    std::uint32_t noiseSeed_;
};

}  // namespace synth
