#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/HierarchyVersion.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasDrawer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InterfaceDump.h"

#include <algorithm>

namespace platform {

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().GetParent(); t; t = t->GetParent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() {
    if (!rectTransform())
        Debug::LogError("Canvas \"" + name() +
                        "\" has no RectTransform: create its object with a RectTransform (ui::CreateCanvas)");
    EventSystem::EnsureInstalled();
    CanvasDrawer::EnsureInstalled();
    InterfaceDump::Register();
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const glm::vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->ScaleFor(screen) : 1.0f;
    rt->SetLocalScale({scaleFactor_, scaleFactor_, 1.0f});
    rt->SetLocalPosition({screen * rt->pivot, 0.0f});
    rt->SetRootSize(screen / scaleFactor_);
    rt->LayoutChildren();
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    // Which canvases are active, enabled roots changes seldom, and this is asked several times a
    // frame (layout, pointer dispatch, drawing): the list is kept until HierarchyVersion moves on.
    // Sorting orders are public fields, so the sort runs on every call.
    struct Kept {
        uint64_t version = 0;
        std::vector<Canvas*> canvases; // in creation order
    };
    static Kept kept;
    if (kept.version != HierarchyVersion::Value()) {
        kept.canvases.clear();
        Scene::Current().FindObjectsOfType(kept.canvases);
        std::erase_if(kept.canvases, [](const Canvas* c) { return !c->enabled() || !c->isRootCanvas(); });
        kept.version = HierarchyVersion::Value();
    }
    out = kept.canvases; // keeps out's capacity
    // A stable insertion sort: a scene has a few root canvases, and std::stable_sort would take
    // a buffer from the heap every frame.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
}

Canvas* Canvas::RootCanvasOf(const Transform& element) {
    Canvas* root = nullptr;
    for (const Transform* t = &element; t; t = t->GetParent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::UpdateAllLayouts() {
    static std::vector<Canvas*> canvases; // reused: no allocation per frame
    RootCanvases(canvases);
    for (Canvas* c : canvases)
        c->UpdateLayout();
}

} // namespace platform
