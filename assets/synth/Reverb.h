#pragma once
// A small room reverb: four damped feedback combs in parallel followed by two all-pass
// diffusers (the classic Schroeder design). Mono in, mono out.

#include <cstddef>
#include <vector>

namespace synth {

class Reverb {
public:
    // `roomSize` 0..1 sets the comb feedback, `damping` 0..1 darkens the tail.
    Reverb(double roomSize, double damping);

    double process(double x);  // wet signal only

private:
    struct Comb {
        std::vector<double> line;
        size_t pos = 0;
        double store = 0.0;
    };
    struct AllPass {
        std::vector<double> line;
        size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> allPasses_;
    double feedback_;
    double damping_;
};

// The loop run through the reverb twice in a row, the second pass kept: its start
// carries the tail of its own end, so the wet loop is as seamless as the dry one.
std::vector<double> reverbLoop(const std::vector<double>& dryLoop, double roomSize,
                               double damping, double wet);

}  // namespace synth

namespace synth {

// One-shot version for effects: the buffer is extended by `tailSeconds` of reverb tail.
void addReverb(std::vector<double>& buffer, double roomSize, double damping, double wet,
               double tailSeconds);

}  // namespace synth
