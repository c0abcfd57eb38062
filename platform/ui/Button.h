// Button: a control that raises onClick when a press is released over it.
//
// The background is the target graphic's sprite (image()); swap it to show a state such as
// "cannot afford". A non-interactable button ignores the pointer and looks disabled, but still
// catches the pointer so that nothing behind it is tapped.
#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Behaviour<Button, Selectable>, public IPointerClickHandler {
public:
    Event<> onClick;

    // The background image (the target graphic), or nullptr.
    Image* image() const { return targetGraphic.Get(); }
    // Clicks the button as a tap would (script driver, keyboard); nothing when not interactable.
    void Press();

    void OnPointerClick(const PointerEventData& eventData) override;
};

} // namespace platform
