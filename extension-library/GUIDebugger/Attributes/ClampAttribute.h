// ClampAttribute: marks a number field for the editor's inspector with the range it is kept in.
// Data for the editor only; nothing at run time reads it.
#pragma once

#include <glm/glm.hpp>

namespace Extensions {

class ClampAttribute {
public:
    ClampAttribute(float min, float max) : clampLimits_(min, max) {}
    // (min, max).
    glm::vec2 ClampLimits() const { return clampLimits_; }

private:
    glm::vec2 clampLimits_;
};

} // namespace Extensions
