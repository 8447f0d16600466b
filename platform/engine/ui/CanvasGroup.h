#pragma once
// Opacity and interaction for a whole subtree: alpha multiplies into every graphic at and
// below this object; interactable = false makes the buttons and fields below inert;
// blocksRaycasts = false makes the subtree invisible to pointer hit-testing.

#include "platform/engine/Component.h"
#include "platform/engine/anim/Tween.h"

namespace platform {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    TweenHandle TweenAlpha(float to, float seconds);

    // Whether every enabled group at or above object lets its buttons and fields work.
    static bool allowsInteraction(const GameObject& object);
};

}  // namespace platform
