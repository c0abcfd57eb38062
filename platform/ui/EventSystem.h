// EventSystem: the pointer dispatch of the interface, run every frame before Update.
//
// From the primary pointer of platform::Input it finds the topmost raycast target under the
// pointer (the last drawn enabled Image with raycastTarget, across root canvases in drawing
// order) and sends, to the nearest component on that object or its ancestors implementing
// each interface (PointerEvents.h):
//   press     OnPointerEnter, then OnPointerDown
//   move      OnDrag with the movement since the last event, to the element pressed on;
//             OnPointerExit when the pointer leaves that element, OnPointerEnter when it returns
//   release   OnPointerUp to the element pressed on, then OnPointerClick when the pointer is
//             released over the same click handler it went down on
// A press and release in the same frame makes a whole tap. Targets that are not raycast targets
// (or disabled images) let the pointer through to what lies below.
#pragma once

#include "platform/core/GameObject.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {

class EventSystem {
public:
    // Adds the dispatch to the running program's frame (idempotent; canvases call it).
    static void EnsureInstalled();
    // One frame of dispatch: lays out the canvases and delivers this frame's pointer events.
    static void Process();

    // The topmost raycast target under a screen point, or nullptr.
    static GameObject* Raycast(glm::vec2 screenPoint);
    // Every raycast target under the point, topmost first.
    static void RaycastAll(glm::vec2 screenPoint, std::vector<GameObject*>& out);
    // Whether the primary pointer is over any raycast target.
    static bool IsPointerOverGameObject();
    // The raycast target the held pointer went down on, or nullptr.
    static GameObject* PressedObject();
};

} // namespace platform
