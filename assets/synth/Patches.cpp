/*
 * Fills in the settings of each instrument; fields that are not set keep the defaults from Patch.
 * Envelopes are listed as attack, decay, sustain and release, and partials as ratio, level and
 * decay, so the order of the numbers matters. Where sustain is 0 the envelope reaches silence
 * after attack plus decay, however long the note is held.
 */
#include "assets/synth/Patches.h"

namespace synth::patches {

Patch warmPad() {
    Patch p;
    p.waveform = Waveform::Saw;
    p.unison = 3;
    p.detuneCents = 16.0;
    p.lowPass = 900.0;
    p.resonance = 0.6;
    p.level = 0.5;
    // At 84 beats per minute a 3.6-beat note is held 2.57 s and fades for 1.6 s, so it overlaps
    // the next bar's chord by about 1.3 s.
    p.envelope = {0.9, 0.8, 0.75, 1.6};
    return p;
}

Patch bellPiano() {
    Patch p;
    p.waveform = Waveform::Sine;
    p.fmRatio = 1.0;
    p.fmIndex = 0.3;
    // The modulation depth falls from 0.3 to about 0.11 cycles in this time, so the attack is
    // brighter than the tail.
    p.fmDecay = 0.35;
    p.partials[0] = {2.0, 0.12, 0.25};
    p.partials[1] = {3.0, 0.04, 0.1};
    p.vibratoCents = 6.0;
    p.vibratoRate = 4.5;
    p.vibratoDelay = 0.4;
    p.lowPass = 4500.0;
    p.envelope = {0.01, 1.1, 0.35, 0.7};
    return p;
}

Patch roundBass() {
    Patch p;
    p.waveform = Waveform::Sine;
    p.partials[0] = {2.0, 0.25, 0.0};
    p.partials[1] = {3.0, 0.06, 0.15};
    p.lowPass = 700.0;
    p.envelope = {0.015, 0.5, 0.65, 0.35};
    return p;
}

Patch glassPluck() {
    Patch p;
    p.waveform = Waveform::Triangle;
    p.partials[0] = {2.0, 0.2, 0.08};
    p.lowPass = 3000.0;
    p.lowPassEnd = 900.0;
    p.envelope = {0.004, 0.35, 0.0, 0.2};
    return p;
}

Patch marimba() {
    Patch p;
    p.waveform = Waveform::Sine;
    p.partials[0] = {4.0, 0.35, 0.035};
    p.partials[1] = {9.9, 0.08, 0.01};
    p.envelope = {0.002, 0.45, 0.0, 0.15};
    return p;
}

Patch coinPing() {
    Patch p;
    p.waveform = Waveform::Sine;
    p.partials[0] = {1.5, 0.3, 0.1};
    p.partials[1] = {2.76, 0.15, 0.05};
    p.fmRatio = 3.5;
    p.fmIndex = 0.15;
    p.fmDecay = 0.05;
    p.envelope = {0.002, 0.25, 0.0, 0.1};
    return p;
}

Patch woodTick() {
    Patch p;
    p.waveform = Waveform::Sine;
    // Nine semitones up is about 1.68 times the note's frequency; after 4 ms some 3.3 semitones
    // remain.
    p.glideSemitones = 9.0;
    p.glideTime = 0.004;
    p.partials[0] = {2.3, 0.25, 0.008};
    p.noiseLevel = 0.25;
    p.noiseDecay = 0.003;
    p.lowPass = 6000.0;
    p.highPass = 250.0;
    p.envelope = {0.0015, 0.035, 0.0, 0.02};
    return p;
}

Patch softStep() {
    Patch p;
    p.waveform = Waveform::Sine;
    p.glideSemitones = 7.0;
    p.glideTime = 0.012;
    p.noiseLevel = 0.9;
    p.noiseDecay = 0.02;
    p.lowPass = 2400.0;  // enough brightness to be heard on small phone speakers
    p.highPass = 60.0;
    p.envelope = {0.003, 0.06, 0.0, 0.03};
    return p;
}

Patch dullBonk() {
    Patch p;
    p.waveform = Waveform::Square;
    p.glideSemitones = 2.0;
    p.glideTime = 0.02;
    p.lowPass = 1300.0;
    p.resonance = 1.1;
    p.envelope = {0.004, 0.12, 0.0, 0.06};
    return p;
}

Patch sadHorn() {
    Patch p;
    p.waveform = Waveform::Saw;
    p.unison = 2;
    p.detuneCents = 8.0;
    p.lowPass = 1400.0;
    p.lowPassEnd = 700.0;
    p.vibratoCents = 18.0;
    p.vibratoRate = 5.0;
    p.vibratoDelay = 0.15;
    // Negative, so the pitch starts below the note and rises onto it.
    p.glideSemitones = -0.6;
    p.glideTime = 0.05;
    p.envelope = {0.04, 0.2, 0.8, 0.25};
    return p;
}

}  // namespace synth::patches
