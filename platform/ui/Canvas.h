// Canvas: the root of an interface tree, drawn over the 3D scene in screen space.
//
// Each frame the canvas sizes itself to the screen: its rectangle is the screen divided by the
// scale factor (from a CanvasScaler on the same object, else 1), its Transform sits on the
// screen with that scale, so world positions below it are screen pixels (origin bottom left).
// Elements are laid out (RectTransform) before the pointer dispatch and before drawing.
//
// Drawing order: root canvases by sortingOrder (then creation order); inside a canvas, parents
// before children and siblings in order, so the last drawn element is the topmost.
// The canvas object must carry a RectTransform (GameObject::Create(name, make_unique<RectTransform>())
// or ui::CreateCanvas); a canvas below another canvas is an ordinary element of the outer one.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace platform {

class Canvas : public Behaviour<Canvas> {
public:
    int sortingOrder = 0; // higher draws later (on top)
    // For canvases rendered through a camera; a screen-space canvas leaves it empty, and the
    // point conversions then work in screen pixels.
    Ref<Camera> worldCamera;

    // Pixels per canvas unit as of the last layout.
    float scaleFactor() const { return scaleFactor_; }
    RectTransform* rectTransform() const;
    // No canvas above this one.
    bool isRootCanvas() const;

    // Starts the interface system of the running program (pointer dispatch, drawing, dumps).
    void Awake() override;
    // Sizes the canvas to the current screen and lays out every element below it. Runs every
    // frame; call it after building to read element positions at once.
    void UpdateLayout();

    // Active, enabled root canvases of the current scene in drawing order.
    static void RootCanvases(std::vector<Canvas*>& out);
    // The root canvas an element is drawn on, or nullptr.
    static Canvas* RootCanvasOf(const Transform& element);
    static void UpdateAllLayouts();

private:
    float scaleFactor_ = 1;
};

} // namespace platform
