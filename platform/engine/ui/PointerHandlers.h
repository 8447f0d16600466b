#pragma once
// Pointer events of the UI. A component receives an event kind by deriving from its handler
// interface. Press, release, click and the drags go to the nearest object, from the one hit
// upwards, that has a handler for them; enter and leave go to every object between the hit
// one and the common ancestor with the previous one.

#include "platform/engine/Backend.h"

namespace platform {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // window pixels, y up (convert with GameObject::ScreenToLocal)
    Vec2 delta;          // since the previous event of this pointer
    Vec2 pressPosition;  // where the press began
    bool dragging = false;
    GameObject* pointerPress = nullptr;  // object that received the press, if any
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& event) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& event) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace platform
