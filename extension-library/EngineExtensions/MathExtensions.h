// Guarded division: a default instead of a division by zero.
#pragma once

namespace Extensions::MathExtensions {

// defaultValue when b is exactly 0 (either sign), otherwise a / b.
float SafeDivide(float a, float b, float defaultValue = 0);
// defaultValue when b is 0, otherwise the quotient truncated toward zero. The one quotient that
// does not fit in 32 bits, INT_MIN / -1, is held at INT_MAX instead of overflowing.
int SafeDivide(int a, int b, int defaultValue = 0);

} // namespace Extensions::MathExtensions
