// Pointer events of the interface: the record passed to handlers, and the handler interfaces a
// component implements to receive them from the pointer dispatch (EventSystem).
//
// The dispatch finds the topmost raycast target under the pointer and hands each event to the
// nearest component, on that object or its ancestors, that implements the event's interface.
#pragma once

#include <glm/glm.hpp>

namespace platform {

struct PointerEventData {
    glm::vec2 position{0};      // screen pixels, origin bottom left
    glm::vec2 delta{0};         // movement since the previous event, pixels
    glm::vec2 pressPosition{0}; // where the pointer went down
    int pointerId = 0;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
// Sent when a pressed pointer comes back over the element it went down on (and at the press).
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
// Sent when a pressed pointer leaves the element it went down on.
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
// Sent every frame the pressed pointer moves, to the element it went down on.
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
// Sent on release over the same element the pointer went down on.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

} // namespace platform
