#pragma once
// Phase-accumulating oscillator with the classic synth waveforms. Square and saw are
// built from a limited number of harmonics so that high notes do not alias.

#include <cstdint>

namespace synth {

enum class Waveform { Sine, Triangle, Square, Saw };

class Oscillator {
public:
    Oscillator(Waveform waveform, double sampleRate);

    // Next sample in -1..1 at the given frequency (Hz); `phaseOffset` is added in cycles
    // (used for frequency modulation).
    double next(double frequency, double phaseOffset = 0.0);
    void reset(double phase = 0.0) { phase_ = phase; }

private:
    double shape(double phase, double frequency) const;

    Waveform waveform_;
    double sampleRate_;
    double phase_ = 0.0;  // in cycles, 0..1
};

// Deterministic white noise (a linear congruential generator), the same sequence on
// every build so that rendered files are byte-identical.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed) {}
    double next();  // -1..1

private:
    std::uint32_t state_;
};

}  // namespace synth
