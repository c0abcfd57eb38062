// CanvasScaler: how many screen pixels one canvas unit covers.
//
//   ConstantPixelSize     one unit is `scaleFactor` pixels on every screen
//   ScaleWithScreenSize   the canvas behaves as if the screen had `referenceResolution`:
//                         MatchWidthOrHeight blends the width and height ratios on a log scale
//                         (0: match the width, 1: the height, 0.5: halfway in octaves);
//                         Expand picks the smaller ratio (the whole reference fits on screen),
//                         Shrink the larger (the reference fills the screen).
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform {

class CanvasScaler : public Behaviour<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                   // ConstantPixelSize: pixels per canvas unit
    glm::vec2 referenceResolution{800, 600}; // ScaleWithScreenSize: the design resolution
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0; // 0 width .. 1 height (clamped)

    // Pixels per canvas unit on a screen of `screenSize` pixels; 1 for a degenerate setting.
    float ScaleFor(glm::vec2 screenSize) const;
};

} // namespace platform
