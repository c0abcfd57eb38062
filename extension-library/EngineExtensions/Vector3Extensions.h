// Vector utilities: direction changes between a transform's space and the world, relative jitter,
// and NaN removal.
#pragma once

#include "platform/core/Transform.h"

#include <glm/glm.hpp>

namespace Extensions::Vector3Extensions {

// `vector` rotated by the transform's world rotation (no translation, no scale).
glm::vec3 LocalToWorld(const glm::vec3& vector, const platform::Transform& transform);
// `vector` rotated by the inverse of the transform's world rotation.
glm::vec3 WorldToLocal(const glm::vec3& vector, const platform::Transform& transform);
// Each component moved by a random fraction of itself: x + x * rx with rx drawn from [-xJit, xJit]
// (then ry, then rz). A zero component stays zero.
glm::vec3 JitterVector(const glm::vec3& vector, float xJit = 0, float yJit = 0, float zJit = 0);
// Every NaN component replaced by 0; infinities stay.
glm::vec3 GetNaNSafeVector3(const glm::vec3& vector3);

} // namespace Extensions::Vector3Extensions
