// Small float helpers shared by the numeric facilities.
//
//   Clamp01(t)            t limited to [0, 1]; NaN becomes 0, so no NaN leaks into a result
//   Approximately(a, b)   tolerant comparison: |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest float)
#pragma once

#include <cmath>
#include <limits>

namespace Extensions {

inline float Clamp01(float t) {
    if (!(t > 0)) return 0; // also NaN
    return t > 1 ? 1 : t;
}

inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

} // namespace Extensions
