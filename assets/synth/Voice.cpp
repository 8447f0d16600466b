/*
 * Turns one patch and one pitch into a mono buffer, sample by sample. Each pass bends the pitch,
 * feeds an optional modulator into the unison copies, adds partials and noise, filters the sum,
 * then scales it by envelope, level and velocity. Oscillators, noise and filters are created
 * inside the call, so notes share nothing but the seed.
 */
#include "assets/synth/Voice.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "assets/synth/Biquad.h"

namespace synth {

double noteFrequency(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

std::vector<double> Voice::render(const Patch& patch, double frequency, double gate,
                                  double velocity) {
    const double rate = kSampleRate;
    // Rounding up and adding one puts the last sample at or past the envelope's end: 0.5 s gives
    // 22051 samples, the last at t = 0.5.
    const int count = static_cast<int>(std::ceil(patch.envelope.length(gate) * rate)) + 1;
    std::vector<double> out(static_cast<size_t>(count), 0.0);

    // Unison copies, spread evenly in cents and started at different phases.
    const int unison = patch.unison < 1 ? 1 : patch.unison;
    std::vector<Oscillator> copies;
    std::vector<double> detune;
    for (int u = 0; u < unison; ++u) {
        copies.emplace_back(patch.waveform, rate);
        copies.back().reset(static_cast<double>(u) / unison * 0.37);
        // detuneCents is the full width between the outermost copies: three copies at 20 cents sit
        // at -10, 0 and +10. A single copy stays in tune and avoids dividing by zero.
        double spread = unison == 1 ? 0.0 : (static_cast<double>(u) / (unison - 1) - 0.5);
        detune.push_back(std::pow(2.0, spread * patch.detuneCents / 1200.0));
    }
    Oscillator modulator(Waveform::Sine, rate);
    std::vector<Oscillator> partials;
    for (int p = 0; p < 3; ++p) partials.emplace_back(Waveform::Sine, rate);
    NoiseSource noise(noiseSeed_);

    std::unique_ptr<Biquad> lowPass;
    if (patch.lowPass > 0.0)
        lowPass = std::make_unique<Biquad>(Biquad::Kind::LowPass, patch.lowPass, patch.resonance, rate);
    std::unique_ptr<Biquad> highPass;
    if (patch.highPass > 0.0)
        highPass = std::make_unique<Biquad>(Biquad::Kind::HighPass, patch.highPass, 0.707, rate);

    const double totalTime = count / rate;
    // Layers above this would fold back as inharmonic aliases.
    const double aliasLimit = rate * 0.45;
    for (int i = 0; i < count; ++i) {
        double t = i / rate;
        double env = patch.envelope.level(t, gate);

        double bend = 0.0;  // semitones
        // The note starts glideSemitones away and settles exponentially on its pitch; about 37% of
        // the offset is left after glideTime.
        if (patch.glideSemitones != 0.0 && patch.glideTime > 0.0)
            bend += patch.glideSemitones * std::exp(-t / patch.glideTime);
        if (patch.vibratoCents > 0.0 && t > patch.vibratoDelay) {
            // Fading in over 0.3 s keeps the pitch from jumping when the delay ends.
            double fade = std::min(1.0, (t - patch.vibratoDelay) / 0.3);
            bend += fade * patch.vibratoCents / 100.0 *
                    std::sin(2.0 * std::numbers::pi * patch.vibratoRate * t);
        }
        double f = frequency * std::pow(2.0, bend / 12.0);

        double fm = 0.0;
        if (patch.fmRatio > 0.0 && f * patch.fmRatio < aliasLimit) {
            double depth = patch.fmIndex;
            if (patch.fmDecay > 0.0) depth *= std::exp(-t / patch.fmDecay);
            fm = depth * modulator.next(f * patch.fmRatio);
        }

        double tone = 0.0;
        for (int u = 0; u < unison; ++u) tone += copies[static_cast<size_t>(u)].next(f * detune[static_cast<size_t>(u)], fm);
        // Copies out of phase add in power rather than amplitude, so the square root keeps
        // loudness roughly even; four copies are halved.
        tone /= std::sqrt(static_cast<double>(unison));

        for (int p = 0; p < 3; ++p) {
            const Partial& partial = patch.partials[p];
            if (partial.ratio <= 0.0 || f * partial.ratio > aliasLimit) continue;
            double level = partial.level;
            if (partial.decay > 0.0) level *= std::exp(-t / partial.decay);
            tone += level * partials[static_cast<size_t>(p)].next(f * partial.ratio);
        }

        if (patch.noiseLevel > 0.0) {
            double level = patch.noiseLevel;
            if (patch.noiseDecay > 0.0) level *= std::exp(-t / patch.noiseDecay);
            tone += level * noise.next();
        }

        if (lowPass) {
            // The cutoff moves by equal ratios, refreshed every 32 samples to save work: from 8000
            // to 500 Hz it passes 2000 halfway.
            if (patch.lowPassEnd > 0.0 && i % 32 == 0) {
                double x = t / totalTime;
                lowPass->setCutoff(patch.lowPass * std::pow(patch.lowPassEnd / patch.lowPass, x));
            }
            tone = lowPass->process(tone);
        }
        if (highPass) tone = highPass->process(tone);

        out[static_cast<size_t>(i)] = tone * env * patch.level * velocity;
    }
    return out;
}

}  // namespace synth
