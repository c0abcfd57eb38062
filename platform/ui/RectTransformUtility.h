// Conversions between screen points and interface rectangles.
//
// With no camera (screen-space canvases) the screen point is taken as a world point of the
// canvas; with a camera the ray through the point is met with the rectangle's plane.
#pragma once

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

namespace platform {

struct RectTransformUtility {
    // The point of `rect`'s own space (relative to its pivot, in its units) under `screenPoint`.
    // False when the ray misses the rectangle's plane (camera only).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    // The same as a world point on the rectangle's plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec3& worldPoint);
    // Whether the screen point lies inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera = nullptr);
};

} // namespace platform
