// The debug panel's gizmos: the name and band of every ring of the layout in play ("Ring  1-3"),
// a world label centred under the ring's bottom; labels that would overlap (rings of one size, or
// close together) are pushed further down. Each starts hidden and is listed in the debug
// manager's gizmoObjects, which its Gizmos switch shows and hides.
#pragma once

class DebugManager;

namespace platform {
class GameObject;
}

namespace Project::Scenes {

struct SceneRefs;

// The root "Gizmos" (active), its children one per ring.
platform::GameObject& BuildGizmos(const SceneRefs& refs, DebugManager& debug);

} // namespace Project::Scenes
