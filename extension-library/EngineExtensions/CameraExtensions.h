// The world point under a screen position on a plane.
//
// The camera's ray through the screen point meets the plane at origin + direction * distance.
// A plane behind the camera gives a point behind it (the distance is not rejected when negative);
// a ray parallel to the plane, or a plane normal of length 0.00001 or less, gives the ray's origin.
#pragma once

#include "platform/render/Camera.h"

#include <glm/glm.hpp>

namespace Extensions::CameraExtensions {

// On the plane z = `z` (normal the world forward axis).
glm::vec3 GetWorldPositionOnPlane(const platform::Camera& camera, const glm::vec3& screenPosition, float z);
// On the plane through `inPoint` with normal `inNormal`.
glm::vec3 GetWorldPositionOnPlane(const platform::Camera& camera, const glm::vec3& screenPosition,
                                  const glm::vec3& inNormal, const glm::vec3& inPoint);

} // namespace Extensions::CameraExtensions
