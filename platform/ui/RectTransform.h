// RectTransform: the transform of interface elements, laid out inside the parent's rectangle.
// Units are canvas units (see Canvas); y grows upwards.
#pragma once

#include "platform/core/Transform.h"

#include <glm/glm.hpp>

namespace platform {

class RectTransform : public Transform {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectTransform>(*this); }
};

} // namespace platform
