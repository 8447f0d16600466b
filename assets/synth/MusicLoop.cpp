#include "assets/synth/MusicLoop.h"

#include <array>

#include "assets/synth/Mix.h"
#include "assets/synth/Patches.h"
#include "assets/synth/Reverb.h"
#include "assets/synth/Sequencer.h"

namespace synth::music {

namespace {

struct Bar {
    std::array<int, 4> chord;  // pad voicing, MIDI notes
    int bassRoot;              // beat 1
    int bassFifth;             // beat 3
};

// I vi IV V | I iii IV V | ii V iii vi | IV V IV V7: the last bar leads back to the first.
const std::array<Bar, kBars> kProgression = {{
    {{53, 57, 60, 65}, 41, 48},  // F
    {{50, 57, 62, 65}, 38, 45},  // Dm
    {{50, 53, 58, 62}, 46, 41},  // Bb
    {{48, 55, 60, 64}, 36, 43},  // C
    {{53, 57, 60, 65}, 41, 48},  // F
    {{52, 57, 60, 64}, 45, 40},  // Am
    {{50, 53, 58, 62}, 46, 41},  // Bb
    {{48, 55, 60, 64}, 36, 43},  // C
    {{50, 55, 58, 62}, 43, 38},  // Gm
    {{48, 55, 60, 64}, 36, 43},  // C
    {{52, 57, 60, 64}, 45, 40},  // Am
    {{50, 57, 62, 65}, 38, 45},  // Dm
    {{50, 53, 58, 62}, 46, 41},  // Bb
    {{48, 55, 60, 64}, 36, 43},  // C
    {{50, 53, 58, 62}, 46, 41},  // Bb
    {{48, 55, 58, 64}, 36, 43},  // C7
}};

struct MelodyNote {
    int bar;        // 0-based
    double beat;    // within the bar
    double length;  // beats
    int midi;
};

const MelodyNote kMelody[] = {
    {0, 0, 1, 72}, {0, 1, 1, 77}, {0, 2, 1.5, 81}, {0, 3.5, 0.5, 79},
    {1, 0, 1.5, 77}, {1, 1.5, 0.5, 76}, {1, 2, 2, 74},
    {2, 0, 1, 74}, {2, 1, 1, 77}, {2, 2, 1.5, 82}, {2, 3.5, 0.5, 81},
    {3, 0, 3, 79},
    {4, 0, 1, 72}, {4, 1, 1, 77}, {4, 2, 1, 81}, {4, 3, 1, 84},
    {5, 0, 1.5, 84}, {5, 1.5, 0.5, 81}, {5, 2, 2, 76},
    {6, 0, 1, 74}, {6, 1, 1, 77}, {6, 2, 1, 82}, {6, 3, 1, 81},
    {7, 0, 2, 79}, {7, 2, 1, 76},
    {8, 0, 1.5, 82}, {8, 1.5, 0.5, 81}, {8, 2, 1, 79}, {8, 3, 1, 74},
    {9, 0, 1, 76}, {9, 1, 1, 79}, {9, 2, 2, 84},
    {10, 0, 1.5, 81}, {10, 1.5, 0.5, 79}, {10, 2, 1, 76}, {10, 3, 1, 72},
    {11, 0, 1, 74}, {11, 1, 1, 77}, {11, 2, 2, 81},
    {12, 0, 1, 82}, {12, 1, 1, 81}, {12, 2, 1, 79}, {12, 3, 1, 77},
    {13, 0, 1, 76}, {13, 1, 1, 79}, {13, 2, 1.5, 84}, {13, 3.5, 0.5, 82},
    {14, 0, 1, 81}, {14, 1, 1, 77}, {14, 2, 2, 74},
    {15, 0, 2, 76}, {15, 2, 1, 79},
};

double barStart(int bar) { return static_cast<double>(bar * kBeatsPerBar); }

Track padTrack() {
    Track track{patches::warmPad(), 0.16, {}};
    for (int bar = 0; bar < kBars; ++bar)
        for (int midi : kProgression[static_cast<size_t>(bar)].chord)
            track.notes.push_back({barStart(bar), 3.6, static_cast<double>(midi), 1.0});
    return track;
}

Track bassTrack() {
    Track track{patches::roundBass(), 0.42, {}};
    for (int bar = 0; bar < kBars; ++bar) {
        const Bar& b = kProgression[static_cast<size_t>(bar)];
        track.notes.push_back({barStart(bar), 1.7, static_cast<double>(b.bassRoot), 1.0});
        track.notes.push_back({barStart(bar) + 2, 1.7, static_cast<double>(b.bassFifth), 0.8});
    }
    return track;
}

Track melodyTrack() {
    Track track{patches::bellPiano(), 0.36, {}};
    for (const MelodyNote& n : kMelody) {
        // A little shorter than written, so repeated notes stay articulated; the first
        // beat of a bar a touch stronger.
        double velocity = n.beat == 0.0 ? 0.95 : 0.82;
        track.notes.push_back({barStart(n.bar) + n.beat, n.length * 0.9, static_cast<double>(n.midi), velocity});
    }
    return track;
}

// Arpeggios an octave above the pad: sparse quarters in the first half, gentle eighths
// in the second, so the loop's two halves differ without getting busier than a ripple.
Track arpeggioTrack() {
    Track track{patches::glassPluck(), 0.1, {}};
    const int quarterPattern[4] = {0, 2, 1, 3};
    const int eighthPattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int bar = 0; bar < kBars; ++bar) {
        const Bar& b = kProgression[static_cast<size_t>(bar)];
        if (bar < kBars / 2) {
            for (int q = 0; q < 4; ++q)
                track.notes.push_back({barStart(bar) + q, 0.4,
                                       static_cast<double>(b.chord[static_cast<size_t>(quarterPattern[q])] + 12), 0.7});
        } else {
            for (int e = 0; e < 8; ++e)
                track.notes.push_back({barStart(bar) + 0.5 * e, 0.25,
                                       static_cast<double>(b.chord[static_cast<size_t>(eighthPattern[e])] + 12),
                                       e % 2 == 0 ? 0.8 : 0.6});
        }
    }
    return track;
}

}  // namespace

std::vector<double> calmLoop() {
    Sequencer seq(kBeatsPerMinute);
    seq.add(padTrack());
    seq.add(bassTrack());
    seq.add(melodyTrack());
    seq.add(arpeggioTrack());
    std::vector<double> loop = seq.render(kBars * kBeatsPerBar, true);
    loop = reverbLoop(loop, 0.6, 0.4, 0.3);
    rotateToZeroCrossing(loop, 0.002);
    normalise(loop, 0.5);
    return loop;
}

}  // namespace synth::music
