#include "Project/Scenes/OverlayScene.h"

#include "Project/Scripts/Interface/OverlayRows.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "platform/core/GameObject.h"
#include "platform/imgui/GUI.h"

namespace Project::Scenes {

Extensions::GUIDebugger& BuildOverlay() {
    platform::GameObject& object = platform::GameObject::Create("GUIDebugger");
    auto& overlay = object.AddComponent<Extensions::GUIDebugger>();
    overlay.SetEnabled(false);
    // The overlay's cells sit on dark chips, readable over the cream cards as over the board.
    platform::GUI::skin.label.normal.background = platform::Color{0.10f, 0.09f, 0.16f, 0.8f};
    object.AddComponent<Scripts::Interface::OverlayRows>();
    return overlay;
}

} // namespace Project::Scenes
