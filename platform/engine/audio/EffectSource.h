#pragma once
// The effect source: short clips played as overlapping one-shots.

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"

namespace platform {

class EffectSource : public Component {
public:
    float volume = 1;

    // Plays clip once on top of whatever is still sounding; volumeScale multiplies volume.
    void PlayOneShot(ClipId clip, float volumeScale = 1);
    void Stop();  // silences every one-shot still sounding
};

}  // namespace platform
