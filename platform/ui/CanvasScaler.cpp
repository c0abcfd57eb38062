#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace platform {

float CanvasScaler::ScaleFor(glm::vec2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize.x > 0 && screenSize.y > 0))
        return 1.0f;
    const float widthRatio = screenSize.x / referenceResolution.x;
    const float heightRatio = screenSize.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(widthRatio, heightRatio);
    case ScreenMatchMode::Shrink:
        return std::max(widthRatio, heightRatio);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blending in log space keeps the result fair: halfway between "twice as wide" and "half as
    // tall" is 1, not 1.25.
    const float match = std::clamp(std::isnan(matchWidthOrHeight) ? 0.0f : matchWidthOrHeight, 0.0f, 1.0f);
    const float logScale = std::log2(widthRatio) + (std::log2(heightRatio) - std::log2(widthRatio)) * match;
    return std::exp2(logScale);
}

} // namespace platform
