#include "Project/Scenes/GizmosScene.h"

#include "InGameDebug/Scripts/DebugManager.h"
#include "Project/Scenes/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/render/Label.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Project::Scenes {

namespace {

using platform::Color;
using platform::GameObject;

} // namespace

GameObject& BuildGizmos(const SceneRefs& refs, DebugManager& debug) {
    constexpr float kLine = 1.7f; // world units between label centres
    GameObject& root = GameObject::Create("Gizmos");
    const DesignerData::LevelLayout& layout = *refs.layout;
    struct Placed {
        const DesignerData::Ring* ring;
        float y;
    };
    std::vector<Placed> placed;
    for (const DesignerData::Ring& ring : layout.rings)
        placed.push_back({&ring, -(layout.ringMeshRadius * ring.meshScale + 0.9f)});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.y > b.y; });
    for (size_t i = 1; i < placed.size(); ++i)
        placed[i].y = std::min(placed[i].y, placed[i - 1].y - kLine);
    for (const Placed& p : placed) {
        const DesignerData::Ring& ring = *p.ring;
        GameObject& gizmo = GameObject::Create(ring.name + " Gizmo");
        gizmo.transform().SetParent(&root.transform(), false);
        gizmo.transform().SetPosition({0, p.y, -1.0f});
        auto& label = gizmo.AddComponent<platform::Label>();
        label.text = ring.name + "  " + std::to_string(ring.minLevel) + "-" + std::to_string(ring.maxLevel);
        label.fontSize = 1.3f;
        label.bold = true;
        label.color = Color{1.0f, 0.93f, 0.45f, 1};
        label.outlineWidth = 0.08f;
        label.outlineColor = Color{0, 0, 0, 0.85f};
        debug.gizmoObjects.emplace_back(gizmo);
        gizmo.SetActive(false);
    }
    return root;
}

} // namespace Project::Scenes
