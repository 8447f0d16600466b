#include "assets/synth/Envelope.h"

#include <cmath>

namespace synth {

namespace {

// 0..1 curve that starts steep and eases into its end, reaching exactly 1 at x = 1.
double easeOut(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    const double k = 5.0;
    return (1.0 - std::exp(-k * x)) / (1.0 - std::exp(-k));
}

}  // namespace

double Envelope::heldLevel(double t) const {
    if (t < 0.0) return 0.0;
    if (t < attack) {
        // Raised-cosine attack: starts with zero slope, so no click even at 1 ms.
        return 0.5 - 0.5 * std::cos(3.141592653589793 * t / attack);
    }
    double d = t - attack;
    if (decay <= 0.0) return sustain;
    return 1.0 + (sustain - 1.0) * easeOut(d / decay);
}

double Envelope::level(double t, double gate) const {
    if (t < 0.0) return 0.0;
    if (t < gate) return heldLevel(t);
    double start = heldLevel(gate);
    if (release <= 0.0) return 0.0;
    double r = (t - gate) / release;
    if (r >= 1.0) return 0.0;
    return start * (1.0 - easeOut(r));
}

}  // namespace synth
