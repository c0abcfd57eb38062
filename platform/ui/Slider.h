// Slider: a value in [minValue, maxValue] chosen by pressing or dragging along the control.
//
//   SetValue              clamps (and rounds with wholeNumbers); onValueChanged fires only
//                         when the value actually changes
//   fillRect, handleRect  optional parts the slider moves: the fill spans from the start to the
//                         value, the handle sits on the value (their anchors are set each frame)
//
// The pointer maps to a value across the handle's parent rectangle (the slide area), else the
// fill's parent, else the slider itself. Set the range before the value: SetValue clamps to the
// range it sees.
#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Slider : public Behaviour<Slider, Selectable>, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    // The value, within the current range.
    float value() const { return Constrain(value_); }
    void SetValue(float v);
    // Sets the value without notifying the listeners (restoring saved state).
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Moves the fill and the handle to the value (the interface does this every frame).
    void UpdateVisuals();

    void Update() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

private:
    float Constrain(float v) const;
    void SetFromPointer(glm::vec2 screenPoint);
    float value_ = 0;
};

} // namespace platform
