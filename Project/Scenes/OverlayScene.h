// The debug value overlay of the game scene (GUIDebugger, with OverlayRows): the values a
// developer watches while playing, on dark chips readable over the cards as over the board. It
// starts switched off, corner square and all: only the debug panel's Overlay switch shows it, so
// players never see it.
//
// Call it from the interface's builder in developer mode only, before the debug panel.
#pragma once

namespace Extensions {
class GUIDebugger;
}

namespace Project::Scenes {

Extensions::GUIDebugger& BuildOverlay();

} // namespace Project::Scenes
