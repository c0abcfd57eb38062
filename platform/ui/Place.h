// Place: where an interface element sits in its parent, for the builders in UiBuilder.h.
//
//   ui::Place::At(ui::Anchor::TopRight, {120, 120}, {-32, -32})   a fixed-size element pinned to
//                                                               the parent's top right corner
//   ui::Place::Fill(24)                                         the parent's rectangle inset by 24
//   ui::Place::TopBand(200)                                     a full-width strip along the top
#pragma once

#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

namespace platform::ui {

// Points of the parent's rectangle as anchor fractions.
namespace Anchor {
inline constexpr glm::vec2 BottomLeft{0.0f, 0.0f}, Bottom{0.5f, 0.0f}, BottomRight{1.0f, 0.0f};
inline constexpr glm::vec2 Left{0.0f, 0.5f}, Center{0.5f, 0.5f}, Right{1.0f, 0.5f};
inline constexpr glm::vec2 TopLeft{0.0f, 1.0f}, Top{0.5f, 1.0f}, TopRight{1.0f, 1.0f};
} // namespace Anchor

struct Place {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f}; // anchoredPosition
    glm::vec2 size{100.0f};   // sizeDelta

    // A `size` element whose pivot sits on `anchor` of the parent, moved by `offset`.
    static Place At(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f}) {
        return {anchor, anchor, anchor, offset, size};
    }
    static Place Center(glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f}) {
        return At(Anchor::Center, size, offset);
    }
    // The parent's rectangle inset by a margin on every side.
    static Place Fill(float margin = 0) { return Fill(margin, margin, margin, margin); }
    static Place Fill(float left, float right, float bottom, float top) {
        return {{0.0f, 0.0f},
                {1.0f, 1.0f},
                {0.5f, 0.5f},
                {(left - right) * 0.5f, (bottom - top) * 0.5f},
                {-(left + right), -(bottom + top)}};
    }
    // Full-width strips along the top or bottom edge, inset by `margin` from the sides and edge.
    static Place TopBand(float height, float margin = 0) {
        return {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -margin}, {-2 * margin, height}};
    }
    static Place BottomBand(float height, float margin = 0) {
        return {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, margin}, {-2 * margin, height}};
    }
    // A horizontal slice of the parent between two height fractions (0 bottom, 1 top), inset.
    static Place Rows(float fromFraction, float toFraction, float margin = 0) {
        return {
            {0.0f, fromFraction}, {1.0f, toFraction}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-2 * margin, -2 * margin}};
    }

    Place Moved(glm::vec2 by) const {
        Place p = *this;
        p.position += by;
        return p;
    }

    void ApplyTo(RectTransform& rt) const {
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
    }
};

} // namespace platform::ui
