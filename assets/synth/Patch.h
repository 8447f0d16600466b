#pragma once
// A patch describes one instrument sound: the oscillator layers, frequency modulation,
// pitch glide, noise, filter and envelope. Voice renders a note with a patch.

#include "assets/synth/Envelope.h"
#include "assets/synth/Oscillator.h"

namespace synth {

struct Partial {
    double ratio = 0.0;   // frequency ratio to the note; 0 = layer unused
    double level = 0.0;
    double decay = 0.0;   // seconds for the layer to fall to 1/e; 0 = follows the envelope only
};

struct Patch {
    Waveform waveform = Waveform::Sine;
    double level = 1.0;

    int unison = 1;             // detuned copies of the main oscillator
    double detuneCents = 0.0;   // spread between the outermost copies

    Partial partials[3];        // extra sine layers (bell and mallet overtones)

    double fmRatio = 0.0;       // modulator frequency ratio; 0 = no FM
    double fmIndex = 0.0;       // modulation depth in cycles at note-on
    double fmDecay = 0.0;       // seconds for the depth to fall to 1/e; 0 = constant

    double glideSemitones = 0.0;  // start this far from the note and glide onto it
    double glideTime = 0.0;       // seconds (1/e)

    double vibratoCents = 0.0;
    double vibratoRate = 0.0;     // Hz
    double vibratoDelay = 0.0;    // seconds before the vibrato fades in

    double noiseLevel = 0.0;      // white noise mixed in, shaped by the envelope
    double noiseDecay = 0.0;      // seconds (1/e) of the noise; 0 = follows the envelope

    double lowPass = 0.0;         // Hz; 0 = no filter
    double lowPassEnd = 0.0;      // Hz reached over the note (filter sweep); 0 = fixed
    double highPass = 0.0;        // Hz; 0 = no filter
    double resonance = 0.707;

    Envelope envelope;
};

}  // namespace synth
