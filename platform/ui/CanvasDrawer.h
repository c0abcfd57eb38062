// CanvasDrawer: turns the scene's canvases into DrawList items (the ScreenDraw layer 100).
//
// Every active element with a RectTransform draws its Image (sprite shape, colour times the
// sprite tint), then its Label (rich text, font size in canvas units times the scale), then its
// children. Selectables (buttons, sliders) apply their look to their subtree: pressed controls
// shrink about their centre and tint their target graphic; disabled ones fade to grey.
// Invisible items (alpha 0, empty text) are left out.
#pragma once

#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"

namespace platform {

struct CanvasDrawer {
    // Registers the layer and installs the frame's screen fill (canvases call it).
    static void EnsureInstalled();
    // Appends every active root canvas in drawing order.
    static void Draw(DrawList& list);
    static void DrawCanvas(const Canvas& canvas, DrawList& list);
};

} // namespace platform
