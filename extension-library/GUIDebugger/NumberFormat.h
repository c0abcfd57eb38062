// NumberFormat: the number texts of the developer tools, independent of any locale (a point as
// the decimal separator, no grouping).
//
//   Fixed(v, d)   v with exactly d decimals, rounded half away from zero: Fixed(0.25, 1) is "0.3",
//                 Fixed(59.6, 0) is "60"; a value that rounds to zero shows without a sign
//   Float(v)      the shortest text that reads back as the same float: 1.5 is "1.5", 2 is "2",
//                 1e10 is "1e+10"
// Not-a-number shows "NaN", infinities "Infinity" and "-Infinity".
#pragma once

#include <string>

namespace Extensions {

class NumberFormat {
public:
    NumberFormat() = delete;

    static std::string Fixed(double value, int decimals);
    static std::string Float(float value);
};

} // namespace Extensions
