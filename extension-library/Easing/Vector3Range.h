// Vector3Range: a range of 3-vectors of floats, worked per component (see BaseRange).
// Get(time) uses one clamped time for all components; Get() draws each component from [min, max],
// both ends possible, x first, then y, then z.
#pragma once

#include "extension-library/Easing/BaseRange.h"

#include <glm/glm.hpp>

namespace Extensions {

class Vector3Range : public BaseRange<glm::vec3> {
public:
    using BaseRange::BaseRange;

    glm::vec3 Get(float time) const override;
    glm::vec3 Get() const override;
    glm::vec3 Clamp(glm::vec3 val) const override;
    void Clamp(glm::vec3* val) const override;
    bool IsInRangeExclusive(glm::vec3 val) const override;
    bool IsInRangeInclusive(glm::vec3 val) const override;
};

} // namespace Extensions
