#pragma once
// Pointer events bound to handler lists at scene build, for components that should not
// derive from the handler interfaces themselves:
//     trigger->onPointerEnter.AddListener([button](auto&) { button->PointEnter(); });
// Like every handler it receives all kinds, so it takes the drags of its object too.

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ui/PointerHandlers.h"

namespace platform {

class EventTrigger : public Component,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
public:
    Event<const PointerEventData&> onPointerEnter, onPointerExit, onPointerDown, onPointerUp, onPointerClick,
        onBeginDrag, onDrag, onEndDrag;

    void OnPointerEnter(const PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(const PointerEventData& e) override { onPointerExit.Invoke(e); }
    void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnBeginDrag(const PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace platform
