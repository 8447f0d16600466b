/*
 * Produces waveform and noise samples one call at a time, each call moving the stored state on by
 * one step. An oscillator adds up its phase rather than computing it from time, so the frequency
 * may change between samples without a jump.
 */
#include "assets/synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Highest harmonic that stays below the Nyquist frequency, capped to keep the tone soft.
int harmonicLimit(double frequency, double sampleRate) {
    if (frequency <= 0.0) return 1;
    // At 44100 Hz a 2000 Hz note gives 19845 / 2000, so 9 harmonics; a 440 Hz note would allow 45
    // and is capped at 24.
    int limit = static_cast<int>(sampleRate * 0.45 / frequency);
    return std::clamp(limit, 1, 24);
}

}  // namespace

Oscillator::Oscillator(Waveform waveform, double sampleRate)
    : waveform_(waveform), sampleRate_(sampleRate) {}

double Oscillator::next(double frequency, double phaseOffset) {
    double phase = phase_ + phaseOffset;
    phase -= std::floor(phase);
    double value = shape(phase, frequency);
    // The offset stays out of the stored phase, so modulation does not build up.
    phase_ += frequency / sampleRate_;
    phase_ -= std::floor(phase_);
    return value;
}

double Oscillator::shape(double phase, double frequency) const {
    switch (waveform_) {
    case Waveform::Sine:
        return std::sin(kTwoPi * phase);
    case Waveform::Triangle:
        return 1.0 - 4.0 * std::fabs(phase - 0.5);
    case Waveform::Square: {
        double sum = 0.0;
        int limit = harmonicLimit(frequency, sampleRate_);
        for (int k = 1; k <= limit; k += 2) sum += std::sin(kTwoPi * k * phase) / k;
        return sum * 4.0 / std::numbers::pi * 0.9;
    }
    case Waveform::Saw: {
        double sum = 0.0;
        int limit = harmonicLimit(frequency, sampleRate_);
        for (int k = 1; k <= limit; ++k) sum += std::sin(kTwoPi * k * phase) / k;
        return sum * 2.0 / std::numbers::pi * 0.9;
    }
    }
    return 0.0;
}

double NoiseSource::next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits are used because the low bits of such a generator repeat quickly;
    // 0..16777215 becomes -1 to just under 1.
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
}

}  // namespace synth
