#include "platform/ui/RectTransformUtility.h"

#include <cmath>

namespace platform {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screenPoint, const Camera* camera,
                                                              glm::vec3& worldPoint) {
    const glm::vec3 planePoint = rect.GetPosition();
    const glm::vec3 normal = rect.Forward();
    Ray ray{{screenPoint, -1.0f}, {0, 0, 1}}; // screen-space canvases: straight into the screen
    if (camera) ray = camera->ScreenPointToRay({screenPoint, 0.0f});
    const float denominator = glm::dot(normal, ray.direction);
    if (std::abs(denominator) < 1e-6f) return false;
    const float distance = glm::dot(normal, planePoint - ray.origin) / denominator;
    if (camera && distance < 0) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screenPoint, const Camera* camera,
                                                              glm::vec2& localPoint) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = glm::vec2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                        const Camera* camera) {
    glm::vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

} // namespace platform
