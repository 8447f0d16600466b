/*
 * Adds a decaying room tail to mono buffers. The delay lines keep their contents between calls to
 * process, so samples must arrive in order, and an unrelated clip needs a new Reverb.
 */
#include "assets/synth/Reverb.h"

namespace synth {

// A roomSize of 0..1 gives a feedback of 0.7 to 0.98; staying below 1 makes the tail die out.
Reverb::Reverb(double roomSize, double damping)
    : feedback_(0.7 + 0.28 * roomSize), damping_(damping) {
    // Mutually prime delay lengths (samples at 44.1 kHz) so the echoes do not pile up.
    for (size_t length : {1557u, 1617u, 1491u, 1422u}) combs_.push_back({std::vector<double>(static_cast<std::size_t>(length), 0.0)});
    for (size_t length : {556u, 441u}) allPasses_.push_back({std::vector<double>(static_cast<std::size_t>(length), 0.0)});
}

double Reverb::process(double x) {
    double sum = 0.0;
    for (Comb& comb : combs_) {
        double out = comb.line[comb.pos];
        // This low-pass sits inside the feedback path, so high tones lose more on each round.
        comb.store = out * (1.0 - damping_) + comb.store * damping_;
        comb.line[comb.pos] = x + comb.store * feedback_;
        comb.pos = (comb.pos + 1) % comb.line.size();
        sum += out;
    }
    sum *= 0.25;
    for (AllPass& pass : allPasses_) {
        double delayed = pass.line[pass.pos];
        double out = delayed - 0.5 * sum;
        pass.line[pass.pos] = sum + 0.5 * delayed;
        pass.pos = (pass.pos + 1) % pass.line.size();
        sum = out;
    }
    return sum;
}

std::vector<double> reverbLoop(const std::vector<double>& dryLoop, double roomSize,
                               double damping, double wet) {
    Reverb reverb(roomSize, damping);
    // The output is dropped; this pass only fills the delay lines with the loop's tail.
    for (double x : dryLoop) reverb.process(x);
    std::vector<double> out(dryLoop.size());
    for (size_t i = 0; i < dryLoop.size(); ++i) out[i] = dryLoop[i] + wet * reverb.process(dryLoop[i]);
    return out;
}

}  // namespace synth

namespace synth {

void addReverb(std::vector<double>& buffer, double roomSize, double damping, double wet,
               double tailSeconds) {
    Reverb reverb(roomSize, damping);
    // The added zeros keep process running, so the tail can ring out after the sound.
    buffer.resize(buffer.size() + static_cast<size_t>(tailSeconds * 44100.0), 0.0);
    for (double& x : buffer) x += wet * reverb.process(x);
}

}  // namespace synth
