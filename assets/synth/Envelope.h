#pragma once
// Attack-decay-sustain-release envelope, evaluated as a pure function of time so that
// a note can be rendered in one pass. Attack is linear; decay and release are
// exponential-looking curves that reach their target smoothly.

namespace synth {

struct Envelope {
    double attack = 0.01;   // seconds from 0 to 1
    double decay = 0.1;     // seconds from 1 towards sustain
    double sustain = 0.7;   // level held while the note is held
    double release = 0.2;   // seconds from the level at note-off to 0

    // Level at time t (seconds since note-on) for a note held for `gate` seconds.
    double level(double t, double gate) const;
    // Time after note-on at which the envelope has finished.
    double length(double gate) const { return gate + release; }

private:
    double heldLevel(double t) const;
};

}  // namespace synth
