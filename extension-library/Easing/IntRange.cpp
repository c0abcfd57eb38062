#include "extension-library/Easing/IntRange.h"

#include "extension-library/Easing/FloatMath.h"
#include "platform/core/Random.h"

#include <limits>

namespace Extensions {

int IntRange::Get(float lerpTime) const {
    const float lo = static_cast<float>(min);
    const float r = lo + Clamp01(lerpTime) * (static_cast<float>(max) - lo);
    // Float rounding can land just beyond the 32-bit range (2^31 for max = INT_MAX); converting
    // such a value would be undefined, so it is held at the nearest end.
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r); // truncation toward zero
}

int IntRange::Get() const {
    return platform::Random::Range(min, max);
}

int IntRange::Clamp(int val) const {
    if (val < min) return min;
    if (val > max) return max;
    return val;
}

void IntRange::Clamp(int* val) const {
    if (val) *val = Clamp(*val);
}

bool IntRange::IsInRangeExclusive(int val) const {
    return min < val && val < max;
}
bool IntRange::IsInRangeInclusive(int val) const {
    return min <= val && val <= max;
}

} // namespace Extensions
