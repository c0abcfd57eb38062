// Selectable: the shared behaviour of interactive controls (Button, Slider).
//
//   interactable     off: events are ignored and the control shows its disabled look
//   targetGraphic    the image tinted by the state (usually the control's background)
//   Look()           how the canvas draws the control's subtree right now: pressed controls
//                    shrink slightly and darken; disabled ones turn grey and fade
//
// The look eases between states over colors.fadeDuration (unscaled time), so presses feel soft.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.82f, 0.82f, 0.86f, 1};
    Color disabledColor{0.86f, 0.86f, 0.86f, 1};
    float fadeDuration = 0.08f; // seconds
};

// The drawn state of a control: `graphicTint` multiplies the target graphic's colour; the rest
// applies to the whole subtree (background, label, icons).
struct SelectableLook {
    Color graphicTint = Color::White();
    float scale = 1;      // about the control's centre
    float saturation = 1; // 0 grey .. 1 full colour
    float alpha = 1;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Ref<Image> targetGraphic;
    ColorBlock colors;
    float pressedScale = 0.95f;
    float disabledSaturation = 0.15f;
    float disabledAlpha = 0.6f;

    // Interactable, enabled and on an active object.
    bool IsInteractable() const;
    // The pointer went down on the control and is still over it.
    bool IsPressed() const { return pressed_ && inside_ && IsInteractable(); }
    const SelectableLook& Look() const { return look_; }
    // The look this state eases toward.
    SelectableLook TargetLook() const;

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

private:
    SelectableLook look_;
    bool lookSettled_ = false; // the first update shows the state at once
    bool pressed_ = false;
    bool inside_ = false;
};

} // namespace platform
