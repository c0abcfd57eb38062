// FloatRange: a range of floats (see BaseRange). Get() draws from [min, max], both ends possible.
#pragma once

#include "extension-library/Easing/BaseRange.h"

namespace Extensions {

class FloatRange : public BaseRange<float> {
public:
    using BaseRange::BaseRange;

    float Get(float lerpTime) const override;
    float Get() const override;
    float Clamp(float val) const override;
    void Clamp(float* val) const override;
    bool IsInRangeExclusive(float val) const override;
    bool IsInRangeInclusive(float val) const override;
};

} // namespace Extensions
