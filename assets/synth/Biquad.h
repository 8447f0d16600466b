#pragma once
// Second-order IIR filter (the usual "cookbook" low-pass, high-pass and band-pass).

namespace synth {

class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    Biquad(Kind kind, double cutoff, double q, double sampleRate);
    // Moves the cutoff without clearing the filter state (for filter sweeps).
    void setCutoff(double cutoff);
    double process(double x);

private:
    Kind kind_;
    double q_;
    double sampleRate_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace synth
