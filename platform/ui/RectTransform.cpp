#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace platform {

Rect RectTransform::rect() const {
    const glm::vec2 size = laidOut_ ? size_ : sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const glm::mat4 m = GetLocalToWorldMatrix();
    const auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {world(r.xMin(), r.yMin()), world(r.xMin(), r.yMax()), world(r.xMax(), r.yMax()),
            world(r.xMax(), r.yMin())};
}

Rect RectTransform::WorldRect() const {
    const auto corners = GetWorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const glm::vec3& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return Rect::MinMax(lo, hi);
}

void RectTransform::LayoutIn(const Rect& parentRect) {
    const glm::vec2 lo = parentRect.min() + anchorMin * parentRect.size();
    const glm::vec2 hi = parentRect.min() + anchorMax * parentRect.size();
    const glm::vec2 reference = lo + (hi - lo) * pivot;
    const glm::vec3 local = GetLocalPosition();
    // Someone moved the element through its Transform since the last layout: keep that position.
    if (laidOut_ && glm::vec2(local) != laidOutLocal_) anchoredPosition = glm::vec2(local) - reference;
    size_ = glm::max(hi - lo + sizeDelta, glm::vec2(0.0f));
    laidOutLocal_ = reference + anchoredPosition;
    SetLocalPosition({laidOutLocal_, local.z});
    laidOut_ = true;
}

void RectTransform::SetRootSize(glm::vec2 size) {
    size_ = glm::max(size, glm::vec2(0.0f));
    sizeDelta = size_;
    laidOutLocal_ = glm::vec2(GetLocalPosition());
    laidOut_ = true;
}

void RectTransform::LayoutChildren() {
    const Rect r = rect();
    for (Transform* child : Children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(child)) {
            rt->LayoutIn(r);
            rt->LayoutChildren();
        }
    }
}

} // namespace platform
