#pragma once
// Pointer events delivered to scene objects. A component receives an event by deriving from the matching
// handler; the event goes to the first object, from the hit object up through its parents, that has a
// component handling it.
#include "platform/engine/Object.h"
#include "platform/engine/Vector.h"

namespace mw {
class GameObject;
}

namespace mw::input {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // movement since the last event
    Vector3 worldPosition;  // position on the main camera's plane (z 0)
    Ref<GameObject> pressed;   // object whose handler took the press
    Ref<GameObject> hit;       // object under the pointer now (top-most), may be empty
    bool dragging = false;
    bool eligibleForClick = false;
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace mw::input
