// ScreenDraw: fills DrawList::Frame() once per frame, at the start of the Gui phase (after every
// component's OnGUI): the list is cleared, then each registered layer appends in ascending order.
//
//   layers in use: particle billboards (0), canvases (100), immediate-mode interface (1000)
//
// Facilities register their layer and call EnsureInstalled when first used; front ends may call
// EnsureInstalled at start so that the list is cleared even while nothing draws.
#pragma once

#include "platform/render/DrawList.h"

namespace platform {

struct ScreenDraw {
    using Layer = void (*)(DrawList& list);
    // Registers a layer once (a second call with the same function is ignored).
    static void AddLayer(int order, Layer layer);
    // Adds the fill to the running program's Gui phase (idempotent per runtime).
    static void EnsureInstalled();
    // Clears DrawList::Frame() and runs every layer: what the Gui phase does.
    static void Fill();
};

} // namespace platform
