#pragma once
// A button: a tap (press and release over it) runs every onClick handler, in the order
// they were added, while it is interactable. Code can run the same handlers with
// onClick.Invoke() or Press(). Needs a raycast-target graphic on its object (or a child) to
// be hit; tints its target graphic while pressed and while not interactable.

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/PointerHandlers.h"

namespace platform {

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
public:
    Event<> onClick;
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted; the Graphic on this object when left empty
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable itself and not made inert by a CanvasGroup above.
    bool IsInteractable() const;
    // A click from code: runs every handler, exactly as a tap does.
    void Press() { onClick.Invoke(); }
    bool isPressed() const { return pressed_ && inside_; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;
    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;

protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDisable() override;

private:
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace platform
