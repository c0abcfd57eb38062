// Pointer events of the interface: the record passed to handlers, and the handler interfaces a
// component implements to receive them from the pointer dispatch.
#pragma once

#include <glm/glm.hpp>

namespace platform {

struct PointerEventData {
    glm::vec2 position{0};       // screen pixels, origin bottom left
    glm::vec2 delta{0};          // movement since the previous event, pixels
    glm::vec2 pressPosition{0};  // where the pointer went down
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
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

} // namespace platform
