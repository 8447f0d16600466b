/*
 * Pairs each clip identifier with the function that renders it, in one table shared by all
 * callers.
 */
#include "assets/synth/SoundBank.h"

#include "assets/synth/EffectClips.h"
#include "assets/synth/MusicLoop.h"

namespace synth {

const std::array<ClipRecipe, kMusicClips + kEffectClips>& soundBank() {
    // Built on the first call and then reused; a clip costs nothing until its function is called.
    static const std::array<ClipRecipe, kMusicClips + kEffectClips> bank = {{
        {"MusicUI", music::calmLoop},
        {"SoundButtonClick", effects::buttonClick},
        {"SoundBuy", effects::buy},
        {"SoundFoot", effects::foot},
        {"SoundRight", effects::right},
        {"SoundNoWay", effects::noWay},
        {"SoundBuy2", effects::buy2},
        {"SoundGameLose", effects::gameLose},
        {"SoundGameWin", effects::gameWin},
    }};
    return bank;
}

}  // namespace synth
