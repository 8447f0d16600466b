#include "platform/engine/audio/EffectSource.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

void EffectSource::PlayOneShot(ClipId clip, float volumeScale) {
    if (clip < 0 || !isActiveAndEnabled()) return;
    engine().backend().audio().playEffect(clip, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void EffectSource::Stop() { engine().backend().audio().stopEffects(); }

}  // namespace platform
