/*
 * Forwards the platform's pointer callbacks to the panel's events. Each handler converts pixels
 * through ScaleToPanel for its position events and passes the record itself on unscaled. Enable
 * and Disable switch the image that Awake looked up and do nothing when there is none.
 */
#include "extension-library/Input/InputPanel.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace Extensions {

glm::vec2 InputPanel::ScaleToPanel(glm::vec2 pixels) {
    // A screen that reports no width yet scales by 1 rather than dividing by zero.
    const float factor =
        platform::Screen::width > 0 ? kPanelWidth / static_cast<float>(platform::Screen::width) : 1.0f;
    // On a screen 768 pixels wide the factor is 1536 / 768 = 2, so (100, 50) becomes (200, 100).
    return pixels * factor;
}

void InputPanel::Awake() {
    inputImage = gameObject().GetComponent<platform::Image>();
}

void InputPanel::OnDrag(const platform::PointerEventData& eventData) {
    // The delta is a distance, but the conversion has no offset, so it suits distances and
    // positions alike.
    OnDragDelta.Invoke(ScaleToPanel(eventData.delta));
    OnDragPosition.Invoke(ScaleToPanel(eventData.position));
    OnDragFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerDown(const platform::PointerEventData& eventData) {
    OnPointDownPosition.Invoke(ScaleToPanel(eventData.position));
    OnPointerDownEvent.Invoke();
    OnPointerDownFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerUp(const platform::PointerEventData& eventData) {
    OnPointerUpPosition.Invoke(ScaleToPanel(eventData.position));
    OnPointerUpEvent.Invoke();
    OnPointerUpFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerExit(const platform::PointerEventData& eventData) {
    OnPointerExitPosition.Invoke(ScaleToPanel(eventData.position));
    OnPointerExitEvent.Invoke();
    OnPointerExitFullInfo.Invoke(eventData);
}

void InputPanel::Enable() {
    if (platform::Image* image = inputImage.Get()) image->SetEnabled(true);
}

void InputPanel::Disable() {
    if (platform::Image* image = inputImage.Get()) image->SetEnabled(false);
}

} // namespace Extensions
