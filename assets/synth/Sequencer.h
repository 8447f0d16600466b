#pragma once
// A tiny sequencer: tracks of notes on a beat grid, each played by one patch, mixed
// into one buffer.

#include <vector>

#include "assets/synth/Patch.h"

namespace synth {

struct Note {
    double beat = 0.0;      // start, in beats from the beginning
    double length = 1.0;    // held for this many beats (the release comes after)
    double midi = 60.0;     // MIDI note number
    double velocity = 1.0;  // 0..1
};

struct Track {
    Patch patch;
    double level = 1.0;
    std::vector<Note> notes;
};

class Sequencer {
public:
    explicit Sequencer(double beatsPerMinute) : beatsPerMinute_(beatsPerMinute) {}

    void add(Track track) { tracks_.push_back(std::move(track)); }
    double secondsPerBeat() const { return 60.0 / beatsPerMinute_; }
    // Exact sample count of `beats` beats.
    long samplesFor(double beats) const;

    // Mixes every track over `beats` beats. With `wrap` the buffer is exactly that long and
    // sound that rings past the end is folded back onto the start, so that the buffer
    // loops without a seam; without it the buffer grows to hold every release tail.
    std::vector<double> render(double beats, bool wrap) const;

private:
    double beatsPerMinute_;
    std::vector<Track> tracks_;
};

}  // namespace synth
