/*
 * Renders each note of the tracks by itself and mixes it into one buffer at its beat.
 */
#include "assets/synth/Sequencer.h"

#include <cmath>

#include "assets/synth/Mix.h"
#include "assets/synth/Voice.h"

namespace synth {

long Sequencer::samplesFor(double beats) const {
    // Rounding from the absolute beat keeps errors from adding up over a long piece.
    return std::lround(beats * secondsPerBeat() * kSampleRate);
}

std::vector<double> Sequencer::render(double beats, bool wrap) const {
    std::vector<double> out(static_cast<size_t>(samplesFor(beats)), 0.0);
    std::uint32_t seed = 7;
    for (const Track& track : tracks_) {
        for (const Note& note : track.notes) {
            // Seeds count up from 7 on each render, so repeated renders use the same ones;
            // inserting a note shifts the seeds after it.
            Voice voice(seed++);
            std::vector<double> sound = voice.render(track.patch, noteFrequency(note.midi),
                                                     note.length * secondsPerBeat(), note.velocity);
            mixInto(out, sound, samplesFor(note.beat), track.level, wrap);
        }
    }
    return out;
}

}  // namespace synth
