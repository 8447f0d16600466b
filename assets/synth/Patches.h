#pragma once
// The instrument patches of the game's sounds, one function per instrument.

#include "assets/synth/Patch.h"

namespace synth::patches {

Patch warmPad();       // slow, detuned, filtered saw chord pad
Patch bellPiano();     // soft FM electric piano for melodies
Patch roundBass();     // sine bass with a touch of second harmonic
Patch glassPluck();    // short filtered triangle for arpeggios
Patch marimba();       // wooden mallet with its typical 4x overtone
Patch coinPing();      // bright metallic ping
Patch woodTick();      // tiny percussive pop for buttons
Patch softStep();      // filtered thump for footsteps
Patch dullBonk();      // muffled square for a blocked move
Patch sadHorn();       // mellow filtered saw with vibrato

}  // namespace synth::patches
