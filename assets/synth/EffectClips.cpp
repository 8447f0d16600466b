#include "assets/synth/EffectClips.h"

#include "assets/synth/Mix.h"
#include "assets/synth/Patches.h"
#include "assets/synth/Reverb.h"
#include "assets/synth/Sequencer.h"

namespace synth::effects {

namespace {

// At 60 beats per minute a beat is a second, so effect scores are written in seconds.
constexpr double kSecondsTempo = 60.0;

// Shared ending of every effect: trim the silent tail, soften both ends, set the level.
std::vector<double> finish(std::vector<double> samples, double peak) {
    trimTail(samples, 0.0005, 0.01);
    fadeIn(samples, 0.001);
    fadeOut(samples, 0.012);
    normalise(samples, peak);
    return samples;
}

Track track(Patch patch, double level, std::vector<Note> notes) {
    return Track{patch, level, std::move(notes)};
}

}  // namespace

std::vector<double> buttonClick() {
    Sequencer seq(kSecondsTempo);
    seq.add(track(patches::woodTick(), 1.0, {{0.0, 0.012, 95.0, 1.0}}));
    seq.add(track(patches::marimba(), 0.25, {{0.0, 0.01, 84.0, 1.0}}));
    return finish(seq.render(0.06, false), 0.55);
}

std::vector<double> buy() {
    Sequencer seq(kSecondsTempo);
    // Coins tumbling: quick pings on a bright pentatonic set, slowly thinning out.
    const double times[] = {0.0, 0.055, 0.1, 0.16, 0.21, 0.29, 0.36, 0.46, 0.58};
    const double pitches[] = {95, 100, 97, 102, 99, 104, 100, 105, 107};
    std::vector<Note> pings;
    for (int i = 0; i < 9; ++i) pings.push_back({times[i], 0.03, pitches[i], 1.0 - 0.06 * i});
    seq.add(track(patches::coinPing(), 0.8, pings));
    seq.add(track(patches::marimba(), 0.45, {{0.0, 0.05, 83.0, 1.0}, {0.09, 0.05, 88.0, 1.0}}));
    std::vector<double> out = seq.render(0.7, false);
    addReverb(out, 0.45, 0.3, 0.25, 0.35);
    return finish(out, 0.7);
}

std::vector<double> foot() {
    Sequencer seq(kSecondsTempo);
    seq.add(track(patches::softStep(), 1.0, {{0.0, 0.02, 50.0, 1.0}, {0.045, 0.015, 53.0, 0.55}}));
    return finish(seq.render(0.12, false), 0.45);
}

std::vector<double> right() {
    Sequencer seq(kSecondsTempo);
    seq.add(track(patches::marimba(), 1.0, {{0.0, 0.06, 79.0, 0.85}, {0.085, 0.2, 84.0, 1.0}}));
    seq.add(track(patches::coinPing(), 0.22, {{0.085, 0.05, 100.0, 1.0}}));
    std::vector<double> out = seq.render(0.5, false);
    addReverb(out, 0.35, 0.35, 0.2, 0.25);
    return finish(out, 0.7);
}

std::vector<double> noWay() {
    Sequencer seq(kSecondsTempo);
    seq.add(track(patches::dullBonk(), 1.0, {{0.0, 0.06, 62.0, 1.0}, {0.1, 0.08, 57.0, 0.9}}));
    return finish(seq.render(0.3, false), 0.6);
}

std::vector<double> buy2() {
    Sequencer seq(kSecondsTempo);
    std::vector<Note> arp = {{0.0, 0.08, 72, 0.8}, {0.07, 0.08, 76, 0.85}, {0.14, 0.08, 79, 0.9},
                             {0.21, 0.45, 84, 1.0}};
    seq.add(track(patches::bellPiano(), 1.0, arp));
    seq.add(track(patches::bellPiano(), 0.5, {{0.21, 0.45, 76, 1.0}, {0.21, 0.45, 79, 1.0}}));
    seq.add(track(patches::coinPing(), 0.35, {{0.21, 0.04, 103, 1.0}, {0.3, 0.04, 108, 0.8}}));
    std::vector<double> out = seq.render(0.9, false);
    addReverb(out, 0.5, 0.3, 0.25, 0.4);
    return finish(out, 0.7);
}

std::vector<double> gameLose() {
    Sequencer seq(kSecondsTempo);
    std::vector<Note> line = {{0.0, 0.22, 67, 0.9}, {0.26, 0.22, 66, 0.85},
                              {0.52, 0.22, 65, 0.8}, {0.78, 0.6, 64, 0.85}};
    seq.add(track(patches::sadHorn(), 1.0, line));
    seq.add(track(patches::roundBass(), 0.6, {{0.78, 0.6, 40, 1.0}}));
    std::vector<double> out = seq.render(1.6, false);
    addReverb(out, 0.5, 0.4, 0.2, 0.4);
    return finish(out, 0.65);
}

std::vector<double> gameWin() {
    Sequencer seq(kSecondsTempo);
    std::vector<Note> fanfare = {{0.0, 0.1, 72, 0.8}, {0.11, 0.1, 76, 0.85}, {0.22, 0.1, 79, 0.9},
                                 {0.36, 0.12, 76, 0.8}, {0.5, 0.9, 84, 1.0}};
    seq.add(track(patches::bellPiano(), 1.0, fanfare));
    seq.add(track(patches::marimba(), 0.6, {{0.0, 0.05, 60, 1.0}, {0.5, 0.05, 67, 1.0}}));
    seq.add(track(patches::warmPad(), 0.9, {{0.45, 0.9, 60, 1.0}, {0.45, 0.9, 64, 1.0},
                                             {0.45, 0.9, 67, 1.0}, {0.45, 0.9, 72, 1.0}}));
    seq.add(track(patches::coinPing(), 0.3, {{0.5, 0.04, 100, 1.0}, {0.62, 0.04, 103, 0.9},
                                              {0.74, 0.04, 108, 0.8}}));
    seq.add(track(patches::roundBass(), 0.7, {{0.5, 0.9, 48, 1.0}}));
    std::vector<double> out = seq.render(2.0, false);
    addReverb(out, 0.55, 0.3, 0.25, 0.5);
    return finish(out, 0.7);
}

}  // namespace synth::effects
