/*
 * Applies the range operations to x, y and z separately, so the two bounds act as opposite corners
 * of a box.
 */
#include "extension-library/Easing/Vector3Range.h"

#include "extension-library/Easing/FloatMath.h"
#include "platform/core/Random.h"

namespace Extensions {
namespace {

// With reversed bounds the result is lo for a v below it, since that test comes first; NaN passes
// both tests unchanged.
float ClampComponent(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

} // namespace

glm::vec3 Vector3Range::Get(float time) const {
    const float t = Clamp01(time);
    // From (0, 0, 0) to (2, 4, 8) a time of 0.5 gives (1, 2, 4).
    return {min.x + t * (max.x - min.x), min.y + t * (max.y - min.y), min.z + t * (max.z - min.z)};
}

glm::vec3 Vector3Range::Get() const {
    // One draw per component, in order (never inside one expression, whose order is unspecified).
    const float x = platform::Random::Range(min.x, max.x);
    const float y = platform::Random::Range(min.y, max.y);
    const float z = platform::Random::Range(min.z, max.z);
    return {x, y, z};
}

glm::vec3 Vector3Range::Clamp(glm::vec3 val) const {
    // Each component is limited alone, which can change the vector's direction: in the unit box
    // (2, 0.5, -3) becomes (1, 0.5, 0).
    return {ClampComponent(val.x, min.x, max.x), ClampComponent(val.y, min.y, max.y),
            ClampComponent(val.z, min.z, max.z)};
}

void Vector3Range::Clamp(glm::vec3* val) const {
    if (val) *val = Clamp(*val);
}

bool Vector3Range::IsInRangeExclusive(glm::vec3 val) const {
    return min.x < val.x && val.x < max.x && min.y < val.y && val.y < max.y && min.z < val.z && val.z < max.z;
}

bool Vector3Range::IsInRangeInclusive(glm::vec3 val) const {
    // A point on a face of the box passes here but fails the exclusive test; a NaN component fails
    // both.
    return min.x <= val.x && val.x <= max.x && min.y <= val.y && val.y <= max.y && min.z <= val.z &&
           val.z <= max.z;
}

} // namespace Extensions
