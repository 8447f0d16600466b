#include "platform/engine/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace platform {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::allowsInteraction(gameObject()); }

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    inside_ = true;
}

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData&) { inside_ = true; }

void Button::OnPointerExit(const PointerEventData&) { inside_ = false; }

void Button::Update(float) {
    Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    if (!IsInteractable()) graphic->tint = disabledTint;
    else if (isPressed()) graphic->tint = pressedTint;
    else graphic->tint = {1, 1, 1, 1};
}

void Button::OnDisable() {
    pressed_ = false;
    inside_ = false;
    if (Graphic* graphic = targetGraphic.get()) graphic->tint = {1, 1, 1, 1};
}

}  // namespace platform
