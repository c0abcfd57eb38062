/*
 * Interpolates, draws, clamps and tests single floats against two bounds that are used as they
 * stand, without sorting.
 */
#include "extension-library/Easing/FloatRange.h"

#include "extension-library/Easing/FloatMath.h"
#include "platform/core/Random.h"

namespace Extensions {

float FloatRange::Get(float lerpTime) const {
    return min + Clamp01(lerpTime) * (max - min);
}

float FloatRange::Get() const {
    return platform::Random::Range(min, max);
}

float FloatRange::Clamp(float val) const {
    // The lower bound is tested first, so with min 10 and max 0 a value of 5 becomes 10. NaN fails
    // both tests and comes back unchanged.
    if (val < min) return min;
    if (val > max) return max;
    return val;
}

void FloatRange::Clamp(float* val) const {
    if (val) *val = Clamp(*val);
}

bool FloatRange::IsInRangeExclusive(float val) const {
    return min < val && val < max;
}
bool FloatRange::IsInRangeInclusive(float val) const {
    return min <= val && val <= max;
}

} // namespace Extensions
