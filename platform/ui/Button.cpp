/*
 * Turns a pointer click into onClick, but only while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

} // namespace platform
