// RectTransform: the transform of interface elements, laid out inside the parent's rectangle.
// Units are canvas units (see Canvas); y grows upwards.
//
// Layout (run by the canvas every frame, and by LayoutChildren on demand):
//   the anchors are fractions of the parent's rectangle; anchorMin == anchorMax pins the element
//   to a point, otherwise its edges stretch with the parent. sizeDelta is the size beyond the
//   anchors' span, anchoredPosition moves the pivot away from the anchors' reference point.
//   The result is written to the Transform's local position (the pivot, relative to the parent's
//   pivot), so world positions, scale tweens and Transform math work on interface elements too.
//
// Moving an element through the Transform (SetPosition, SetLocalPosition) is honoured: the next
// layout derives anchoredPosition from the moved position. When both changed since the last
// layout, the Transform wins.
#pragma once

#include "platform/core/Transform.h"
#include "platform/ui/Rect.h"

#include <array>
#include <glm/glm.hpp>

namespace platform {

class RectTransform : public Transform {
public:
    // A transform has no per-frame hooks; told here, as this is not a Behaviour of its own.
    RectTransform() { SetFrameHooks(FrameHooksOf<RectTransform>(), typeid(RectTransform)); }
    RectTransform(const RectTransform&) = default;

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The element's rectangle in its own units, relative to its pivot (as of the last layout;
    // before any layout, the size is sizeDelta).
    Rect rect() const;
    // The four corners in world space: bottom left, top left, top right, bottom right. For an
    // element on a screen-space canvas these are screen pixels.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the world corners (screen pixels on a screen-space canvas).
    Rect WorldRect() const;

    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Places the element within `parentRect` (parent units, relative to the parent's pivot).
    void LayoutIn(const Rect& parentRect);
    // Gives a root element (a canvas) its size directly, keeping its Transform as it is.
    void SetRootSize(glm::vec2 size);
    // Lays out every RectTransform below this one, depth first.
    void LayoutChildren();

    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectTransform>(*this); }

private:
    glm::vec2 size_{0.0f};
    glm::vec2 laidOutLocal_{0.0f}; // local position the last layout wrote
    bool laidOut_ = false;
};

} // namespace platform
