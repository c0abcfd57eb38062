/*
 * Divides after testing the divisor, and the integer form also intercepts INT_MIN / -1, which is
 * undefined behaviour in C++; 7 / -2 gives -3.
 */
#include "extension-library/EngineExtensions/MathExtensions.h"

#include <limits>

namespace Extensions::MathExtensions {

float SafeDivide(float a, float b, float defaultValue) {
    return b == 0.0f ? defaultValue : a / b;
}

int SafeDivide(int a, int b, int defaultValue) {
    if (b == 0) return defaultValue;
    if (a == std::numeric_limits<int>::min() && b == -1) return std::numeric_limits<int>::max();
    return a / b;
}

} // namespace Extensions::MathExtensions
