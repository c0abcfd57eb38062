#include "platform/render/FrameChange.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Label.h"
#include "platform/render/LookDigest.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {
namespace {

// Every object active in the hierarchy: its place in the hierarchy and the look of what it
// draws (LookDigest's pieces); with `places`, its local position, rotation and scale too.
void AddScene(LookHasher& d, const Scene& scene, bool places) {
    for (const auto& object : scene.Objects()) {
        const GameObject& o = *object;
        if (o.IsDestroyed() || !o.activeInHierarchy()) continue;
        const Transform& t = o.transform();
        d.Add(&o);
        d.Add(t.GetParent());
        if (places) d.Add(t.GetLocalPosition()), d.Add(t.GetLocalRotation()), d.Add(t.GetLocalScale());
        for (const auto& component : o.Components()) {
            const Component* c = component.get();
            if (c->IsDestroyed()) continue;
            if (const auto* r = ComponentCast<const Renderer>(c))
                AddRendererLook(d, *r);
            else if (const auto* l = ComponentCast<const Label>(c))
                AddLabelLook(d, *l);
            else if (const auto* cam = ComponentCast<const Camera>(c))
                AddCameraLook(d, *cam);
            else if (const auto* light = ComponentCast<const Light>(c))
                AddLightLook(d, *light);
        }
    }
}

void AddDrawList(LookHasher& d, const DrawList& list) {
    d.Add(static_cast<uint64_t>(list.ui.size()));
    for (const UiItem& item : list.ui)
        AddItemLook(d, item);
    AddBillboardsLook(d, list.billboards);
}

// The first enabled camera tagged "MainCamera", else the first enabled one: the renderer's choice.
const Camera* ViewCamera(const Scene& scene) {
    const Camera* first = nullptr;
    const Camera* main = nullptr;
    scene.ForEachObjectOfType<Camera>([&](const Camera& c) {
        if (!c.enabled() || main) return;
        if (c.gameObject().tag == "MainCamera") main = &c;
        if (!first) first = &c;
    });
    return main ? main : first;
}

struct State {
    bool drawnOnce = false;
    bool raised = false;
    uint64_t look = 0;                // of the frame on screen
    std::vector<DrawnPlace> onScreen; // in scene order
    std::vector<DrawnPlace> now;      // this frame's, kept for its room
    MeshBounds meshes;                // bounds of the meshes seen
    std::atomic<int64_t> asked{0};
    std::atomic<int64_t> drawn{0};
};

State& state() {
    static State s;
    return s;
}

} // namespace

uint64_t FrameChange::Digest() {
    LookHasher d;
    d.Add(Screen::width), d.Add(Screen::height);
    if (Runtime::HasCurrent()) AddScene(d, Scene::Current(), true);
    AddDrawList(d, DrawList::Frame());
    return d.Value();
}

void FrameChange::Raise() {
    state().raised = true;
}

bool FrameChange::ShouldDraw() {
    State& s = state();
    s.asked.fetch_add(1, std::memory_order_relaxed);
    LookHasher look;
    look.Add(Screen::width), look.Add(Screen::height);
    AddDrawList(look, DrawList::Frame());

    // Where everything drawn stands, against the frame on screen.
    s.now.clear();
    // Room for a renderer and a label on every object of the scene: in play the scene's objects
    // are made once (keys come from a pool), so the tables never grow after the first frame.
    if (Runtime::HasCurrent()) {
        const size_t room = 2 * Scene::Current().Objects().size() + 16;
        if (s.now.capacity() < room) s.now.reserve(2 * room);
        if (s.onScreen.capacity() < room) s.onScreen.reserve(2 * room);
        s.meshes.Reserve(64);
    }
    bool sameThings = true;
    float moved = 0;
    if (Runtime::HasCurrent()) {
        const Scene& scene = Scene::Current();
        AddScene(look, scene, false);
        const Camera* camera = ViewCamera(scene);
        const glm::mat4 viewProjection =
            camera ? camera->ProjectionMatrix() * camera->ViewMatrix() : glm::mat4(1);
        const glm::vec2 halfScreen(static_cast<float>(Screen::width) / 2,
                                   static_cast<float>(Screen::height) / 2);
        DrawnPlace placed;
        for (const auto& object : scene.Objects()) {
            if (object->IsDestroyed() || !object->activeInHierarchy()) continue;
            for (const auto& component : object->Components()) {
                const Component* c = component.get();
                if (c->IsDestroyed() || !PlaceOf(*c, s.meshes, placed)) continue;
                const size_t k = s.now.size();
                if (k < s.onScreen.size() && s.onScreen[k].drawn == c)
                    moved = std::max(moved, MovedOnScreen(viewProjection, halfScreen, placed.world,
                                                          s.onScreen[k].world, placed.bounds));
                else
                    sameThings = false;
                s.now.push_back(placed);
            }
        }
    }
    sameThings = sameThings && s.now.size() == s.onScreen.size();

    const bool draw =
        !s.drawnOnce || s.raised || look.Value() != s.look || !sameThings || moved >= VisiblePixels();
    if (!draw) return false;
    s.drawnOnce = true;
    s.raised = false;
    s.look = look.Value();
    s.onScreen.swap(s.now);
    s.drawn.fetch_add(1, std::memory_order_relaxed);
    return true;
}

float FrameChange::VisiblePixels() {
    return kVisiblePixels * std::max(Screen::dpi / 160.0f, 1.0f);
}

int64_t FrameChange::FramesAsked() {
    return state().asked.load(std::memory_order_relaxed);
}

int64_t FrameChange::FramesDrawn() {
    return state().drawn.load(std::memory_order_relaxed);
}

} // namespace platform
