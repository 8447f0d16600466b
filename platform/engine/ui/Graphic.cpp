#include "platform/engine/ui/Graphic.h"

#include "platform/engine/Scene.h"

namespace platform {

TweenHandle Graphic::TweenAlpha(float to, float seconds) {
    return scene().tweens().number(
        &gameObject(), [this] { return color.a; }, [this](float a) { color.a = a; }, to, seconds);
}

}  // namespace platform
