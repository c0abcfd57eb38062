/*
 * Applies the range operations to x and y separately, so the two bounds act as opposite corners of
 * a rectangle.
 */
#include "extension-library/Easing/Vector2Range.h"

#include "extension-library/Easing/FloatMath.h"
#include "platform/core/Random.h"

namespace Extensions {
namespace {

// The lower bound wins when the bounds are reversed: v = 3 with lo = 5 and hi = 1 gives 5. A NaN v
// passes through.
float ClampComponent(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

} // namespace

glm::vec2 Vector2Range::Get(float time) const {
    const float t = Clamp01(time);
    // From (0, 10) to (4, 20) a time of 0.25 gives (1, 12.5).
    return {min.x + t * (max.x - min.x), min.y + t * (max.y - min.y)};
}

glm::vec2 Vector2Range::Get() const {
    // One draw per component, in order (never inside one expression, whose order is unspecified).
    const float x = platform::Random::Range(min.x, max.x);
    const float y = platform::Random::Range(min.y, max.y);
    return {x, y};
}

glm::vec2 Vector2Range::Clamp(glm::vec2 val) const {
    return {ClampComponent(val.x, min.x, max.x), ClampComponent(val.y, min.y, max.y)};
}

void Vector2Range::Clamp(glm::vec2* val) const {
    if (val) *val = Clamp(*val);
}

bool Vector2Range::IsInRangeExclusive(glm::vec2 val) const {
    // One component on or outside its bound is enough to fail, and so is equal min and max in
    // either.
    return min.x < val.x && val.x < max.x && min.y < val.y && val.y < max.y;
}

bool Vector2Range::IsInRangeInclusive(glm::vec2 val) const {
    return min.x <= val.x && val.x <= max.x && min.y <= val.y && val.y <= max.y;
}

} // namespace Extensions
