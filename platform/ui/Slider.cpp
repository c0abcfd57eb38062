#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float before = value();
    value_ = Constrain(v);
    UpdateVisuals();
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        if (reversed)
            lo[axis] = 1.0f - t;
        else
            hi[axis] = t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
    const Transform* area = &transform();
    if (RectTransform* handle = handleRect.Get(); handle && handle->GetParent())
        area = handle->GetParent();
    else if (RectTransform* fill = fillRect.Get(); fill && fill->GetParent())
        area = fill->GetParent();
    const auto* rt = dynamic_cast<const RectTransform*>(area);
    if (!rt) return;
    const Canvas* canvas = Canvas::RootCanvasOf(*rt);
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *rt, screenPoint, canvas ? canvas->worldCamera.Get() : nullptr, local))
        return;
    const Rect r = rt->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const float extent = vertical ? r.height : r.width;
    if (extent <= 0) return;
    float t = vertical ? (local.y - r.yMin()) / extent : (local.x - r.xMin()) / extent;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    if (IsInteractable()) SetFromPointer(eventData.position);
}

} // namespace platform
