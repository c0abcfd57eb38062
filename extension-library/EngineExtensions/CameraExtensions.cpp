/*
 * Finds where the camera's ray through a screen point crosses a plane. The form taking z builds
 * its plane and forwards to the general form, which solves for the distance along the ray.
 */
#include "extension-library/EngineExtensions/CameraExtensions.h"

#include "extension-library/Easing/FloatMath.h"

namespace Extensions::CameraExtensions {
namespace {

// A vector too short to normalise becomes zero, which makes the denominator below 0 and so takes
// the parallel case.
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0);
}

} // namespace

glm::vec3 GetWorldPositionOnPlane(const platform::Camera& camera, const glm::vec3& screenPosition, float z) {
    return GetWorldPositionOnPlane(camera, screenPosition, {0, 0, 1}, {0, 0, z});
}

glm::vec3 GetWorldPositionOnPlane(const platform::Camera& camera, const glm::vec3& screenPosition,
                                  const glm::vec3& inNormal, const glm::vec3& inPoint) {
    const platform::Ray ray = camera.ScreenPointToRay(screenPosition);
    const glm::vec3 n = NormalizedOrZero(inNormal);
    const float denominator = glm::dot(n, ray.direction);
    float distance = 0; // parallel: no crossing, the origin stands in
    // With normal (0, 0, 1), a plane point at z = 5, a ray origin at z = -10 and direction (0, 0,
    // 1), the distance is (5 + 10) / 1 = 15.
    if (!Approximately(denominator, 0))
        distance = (glm::dot(n, inPoint) - glm::dot(n, ray.origin)) / denominator;
    return ray.origin + ray.direction * distance;
}

} // namespace Extensions::CameraExtensions
