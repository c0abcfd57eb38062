// Vector2Range: a range of 2-vectors of floats, worked per component (see BaseRange).
// Get(time) uses one clamped time for all components; Get() draws each component from [min, max],
// both ends possible, x first, then y.
#pragma once

#include "extension-library/Easing/BaseRange.h"

#include <glm/glm.hpp>

namespace Extensions {

class Vector2Range : public BaseRange<glm::vec2> {
public:
    using BaseRange::BaseRange;

    glm::vec2 Get(float time) const override;
    glm::vec2 Get() const override;
    glm::vec2 Clamp(glm::vec2 val) const override;
    void Clamp(glm::vec2* val) const override;
    bool IsInRangeExclusive(glm::vec2 val) const override;
    bool IsInRangeInclusive(glm::vec2 val) const override;
};

} // namespace Extensions
