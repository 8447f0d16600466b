#pragma once
// The eight sound effects, in the order of the game's effect ids. Each returns mono
// samples in -1..1 at kSampleRate that start and end in silence.

#include <vector>

namespace synth::effects {

std::vector<double> buttonClick();  // 0: a soft wooden tick
std::vector<double> buy();          // 1: a shower of coins (gold pack credited)
std::vector<double> foot();         // 2: a light two-part footstep
std::vector<double> right();        // 3: rising mallet "ding-ding" (box on target)
std::vector<double> noWay();        // 4: a muffled falling "bonk" (blocked)
std::vector<double> buy2();         // 5: bright rising arpeggio (skin bought)
std::vector<double> gameLose();     // 6: a gentle falling horn line
std::vector<double> gameWin();      // 7: a short major fanfare

}  // namespace synth::effects
