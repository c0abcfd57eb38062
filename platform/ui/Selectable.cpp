#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <cmath>

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

SelectableLook Selectable::TargetLook() const {
    SelectableLook look;
    if (!interactable) {
        look.graphicTint = colors.disabledColor;
        look.saturation = disabledSaturation;
        look.alpha = disabledAlpha;
    } else if (IsPressed()) {
        look.graphicTint = colors.pressedColor;
        look.scale = pressedScale;
    } else {
        look.graphicTint = colors.normalColor;
    }
    return look;
}

void Selectable::Update() {
    const SelectableLook target = TargetLook();
    if (!lookSettled_ || colors.fadeDuration <= 0) {
        look_ = target;
        lookSettled_ = true;
        return;
    }
    // Exponential approach: about 95% of the way after fadeDuration, whatever the frame rate.
    const float t = 1.0f - std::exp(-3.0f * Time::unscaledDeltaTime / colors.fadeDuration);
    look_.graphicTint = Lerp(look_.graphicTint, target.graphicTint, t);
    look_.scale += (target.scale - look_.scale) * t;
    look_.saturation += (target.saturation - look_.saturation) * t;
    look_.alpha += (target.alpha - look_.alpha) * t;
    // Settle exactly once the difference cannot be seen, so a resting control stays still.
    const auto close = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
    if (close(look_.scale, target.scale) && close(look_.alpha, target.alpha) &&
        close(look_.saturation, target.saturation) && close(look_.graphicTint.r, target.graphicTint.r) &&
        close(look_.graphicTint.g, target.graphicTint.g) &&
        close(look_.graphicTint.b, target.graphicTint.b) && close(look_.graphicTint.a, target.graphicTint.a))
        look_ = target;
}

void Selectable::OnDisable() {
    pressed_ = inside_ = false;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    inside_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}
void Selectable::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
}
void Selectable::OnPointerExit(const PointerEventData&) {
    inside_ = false;
}

} // namespace platform
