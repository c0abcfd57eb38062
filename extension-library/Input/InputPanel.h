// InputPanel: a panel on the interface canvas that turns the platform's pointer callbacks into
// twelve public events.
//
//   *FullInfo   the platform's pointer event record, unchanged
//   *Position   positions (and the drag delta) scaled to a panel 1536 units wide:
//               pixels x 1536 / Screen::width, the same factor on both axes, computed at each raise
//   *Event      no argument
//
// Raise order: drag -> OnDragDelta, OnDragPosition, OnDragFullInfo; down -> OnPointDownPosition,
// OnPointerDownEvent, OnPointerDownFullInfo; up and exit alike. Disable() turns off the panel's
// image, after which it catches no pointer events (listeners stay subscribed).
#pragma once

#include "extension-library/Input/EmptyEvent.h"
#include "extension-library/Input/PointerEventDataEvent.h"
#include "extension-library/Input/PositionEvent.h"
#include "extension-library/Singletons/MonoSingleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"

namespace Extensions {

class InputPanel : public MonoSingleton<InputPanel>,
                   public platform::IDragHandler,
                   public platform::IPointerDownHandler,
                   public platform::IPointerUpHandler,
                   public platform::IPointerExitHandler {
public:
    // The panel's width in its own units, whatever the screen.
    static constexpr float kPanelWidth = 1536.0f;

    PointerEventDataEvent OnDragFullInfo;
    PointerEventDataEvent OnPointerDownFullInfo;
    PointerEventDataEvent OnPointerUpFullInfo;
    PointerEventDataEvent OnPointerExitFullInfo;
    PositionEvent OnDragDelta;
    PositionEvent OnDragPosition;
    PositionEvent OnPointDownPosition;
    PositionEvent OnPointerUpPosition;
    PositionEvent OnPointerExitPosition;
    EmptyEvent OnPointerDownEvent;
    EmptyEvent OnPointerUpEvent;
    EmptyEvent OnPointerExitEvent;

    // Takes the image on this object as the panel's catcher of pointer events.
    void Awake() override;

    void OnDrag(const platform::PointerEventData& eventData) override;
    void OnPointerDown(const platform::PointerEventData& eventData) override;
    void OnPointerUp(const platform::PointerEventData& eventData) override;
    void OnPointerExit(const platform::PointerEventData& eventData) override;

    void Enable();
    void Disable();

    // Screen pixels to panel units at the current screen width.
    static glm::vec2 ScaleToPanel(glm::vec2 pixels);

private:
    platform::Ref<platform::Image> inputImage;
};

} // namespace Extensions
