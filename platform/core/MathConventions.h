// The one place that fixes the project's rotation conventions.
//
// Euler angles are degrees, applied Z, then X, then Y: q = AngleAxis(y, up) * AngleAxis(x, right)
// * AngleAxis(z, forward). EulerFromQuat inverts it and returns angles in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);
// Rotation that turns +Z onto forward and +Y towards up; identity for a zero forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// Maps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

} // namespace platform
