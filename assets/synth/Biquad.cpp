#include "assets/synth/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

Biquad::Biquad(Kind kind, double cutoff, double q, double sampleRate)
    : kind_(kind), q_(q), sampleRate_(sampleRate) {
    setCutoff(cutoff);
}

void Biquad::setCutoff(double cutoff) {
    double f = std::clamp(cutoff, 10.0, sampleRate_ * 0.45);
    double w = 2.0 * std::numbers::pi * f / sampleRate_;
    double cosw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q_);
    double a0 = 1.0 + alpha;
    switch (kind_) {
    case Kind::LowPass:
        b0_ = (1.0 - cosw) / 2.0;
        b1_ = 1.0 - cosw;
        b2_ = (1.0 - cosw) / 2.0;
        break;
    case Kind::HighPass:
        b0_ = (1.0 + cosw) / 2.0;
        b1_ = -(1.0 + cosw);
        b2_ = (1.0 + cosw) / 2.0;
        break;
    case Kind::BandPass:
        b0_ = alpha;
        b1_ = 0.0;
        b2_ = -alpha;
        break;
    }
    a1_ = -2.0 * cosw;
    a2_ = 1.0 - alpha;
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ /= a0;
    a2_ /= a0;
}

double Biquad::process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace synth
