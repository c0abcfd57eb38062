// The debug panel of the game scene (DebugManager), a developer's tool: opened by a small faint
// gear at the bottom left (DebugButton), under a veil: the level's name, the frame counter, the
// gizmos' switch (GizmosScene.h), the value overlay's switch, the time scale with its slider and
// reset, the data reset (which asks once more, then starts again from the first level), the last
// action, CLOSE.
//
// Call it from the interface's builder in developer mode only, after the overlay it switches.
#pragma once

namespace Extensions {
class GUIDebugger;
}
namespace platform {
class GameObject;
}

namespace Project::Scenes {

struct SceneRefs;

struct DebugPanelParts {
    platform::GameObject* button = nullptr;  // the gear that opens the panel
    platform::GameObject* panel = nullptr;   // the panel's root (inactive)
    platform::GameObject* manager = nullptr; // carries DebugManager
};

DebugPanelParts BuildDebugPanel(platform::GameObject& canvas, const SceneRefs& refs,
                                Extensions::GUIDebugger& overlay);

} // namespace Project::Scenes
