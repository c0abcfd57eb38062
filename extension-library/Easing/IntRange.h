// IntRange: a range of 32-bit integers (see BaseRange).
//
// Get(t) interpolates in float and truncates toward zero; a result beyond the 32-bit range is
// held at its nearest end. Get() draws from [min, max): max itself never comes out, and with
// min >= max the draw is min.
#pragma once

#include "extension-library/Easing/BaseRange.h"

namespace Extensions {

class IntRange : public BaseRange<int> {
public:
    using BaseRange::BaseRange;

    int Get(float lerpTime) const override;
    int Get() const override;
    int Clamp(int val) const override;
    void Clamp(int* val) const override;
    bool IsInRangeExclusive(int val) const override;
    bool IsInRangeInclusive(int val) const override;
};

} // namespace Extensions
