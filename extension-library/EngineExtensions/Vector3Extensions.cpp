/*
 * Rotates directions between a transform's space and the world, jitters vectors and clears NaN
 * components. The functions keep no state, but JitterVector advances the platform's random
 * generator.
 */
#include "extension-library/EngineExtensions/Vector3Extensions.h"

#include "platform/core/Random.h"

#include <cmath>

namespace Extensions::Vector3Extensions {

glm::vec3 LocalToWorld(const glm::vec3& vector, const platform::Transform& transform) {
    return transform.GetRotation() * vector;
}

glm::vec3 WorldToLocal(const glm::vec3& vector, const platform::Transform& transform) {
    // Undoes LocalToWorld for the same transform, as long as its rotation has not changed in
    // between.
    return glm::inverse(transform.GetRotation()) * vector;
}

glm::vec3 JitterVector(const glm::vec3& vector, float xJit, float yJit, float zJit) {
    // Drawn one after another: the order of draws inside one expression would be unspecified.
    const float rx = platform::Random::Range(-xJit, xJit);
    const float ry = platform::Random::Range(-yJit, yJit);
    const float rz = platform::Random::Range(-zJit, zJit);
    // With x = 10 and xJit = 0.2 the result lies between 8 and 12; a draw of 0.1 gives 11.
    return {vector.x + vector.x * rx, vector.y + vector.y * ry, vector.z + vector.z * rz};
}

// For example, (NaN, 2, infinity) becomes (0, 2, infinity).
glm::vec3 GetNaNSafeVector3(const glm::vec3& vector3) {
    return {std::isnan(vector3.x) ? 0.0f : vector3.x, std::isnan(vector3.y) ? 0.0f : vector3.y,
            std::isnan(vector3.z) ? 0.0f : vector3.z};
}

} // namespace Extensions::Vector3Extensions
