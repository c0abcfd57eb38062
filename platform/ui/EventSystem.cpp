/*
 * Runs as a hook in the frame's Input phase and turns the primary pointer's state into calls on
 * interface handlers. Process lays out the canvases, then steps one shared PressState through
 * BeginPress, Move and Release. The handlers are chosen once, at the press, and kept until the
 * release; each is resolved again just before its call, as an earlier handler may have destroyed
 * or disabled it. Raycasts collect images in drawing order and then reverse the list.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransformUtility.h"

#include <algorithm>

namespace platform {

namespace {

// Holds one press from down to release. Enter and exit each have their own inside flag because
// their handlers can sit on different objects.
struct PressState {
    uint64_t runtime = 0; // serial of the runtime this state belongs to
    bool pressing = false;
    Ref<GameObject> pressHit;
    Ref<Component> down, up, drag, click, enter, exit;
    bool insideEnter = false, insideExit = false;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
};

PressState& State() {
    static PressState state;
    const uint64_t serial = Runtime::HasCurrent() ? Runtime::Current().Serial() : 0;
    // A new runtime starts with fresh state, so a press held when the old one ended can't carry
    // over into it.
    if (state.runtime != serial) {
        state = PressState{};
        state.runtime = serial;
    }
    return state;
}

std::vector<uint64_t>& InstalledRuntimes() {
    static std::vector<uint64_t> serials;
    return serials;
}

void CollectTargets(const Transform& t, const Camera* camera, glm::vec2 point,
                    std::vector<GameObject*>& out) {
    GameObject& object = t.gameObject();
    if (!object.activeInHierarchy()) return;
    const auto* rt = dynamic_cast<const RectTransform*>(&t);
    if (!rt) return;
    // A disabled or non-target image skips only itself; its children are still tested, even where
    // they reach outside its rectangle.
    if (const Image* image = object.GetComponent<Image>(); image && image->enabled() && image->raycastTarget)
        if (RectTransformUtility::RectangleContainsScreenPoint(*rt, point, camera)) out.push_back(&object);
    for (const Transform* child : t.Children())
        CollectTargets(*child, camera, point, out);
}

// The nearest active, enabled component implementing I on the object or its ancestors.
template <class I> Component* NearestHandler(GameObject* object) {
    // Starts at the object itself and takes the first match in component order, so a hit on a
    // button's icon finds the button above it.
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->GetParent())
        for (const auto& c : t->gameObject().Components())
            if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
    return nullptr;
}

template <class I> I* Resolve(const Ref<Component>& ref) {
    Component* c = ref.Get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

// Moving from one child of the handler's object to another still counts as inside. With nothing
// hit, or the handler gone, the answer is false.
bool Over(const Ref<Component>& handler, const GameObject* hit) {
    const Component* c = handler.Get();
    return c && hit && hit->transform().IsChildOf(&c->transform());
}

PointerEventData MakeData(const PressState& s, glm::vec2 position) {
    PointerEventData data;
    data.position = position;
    data.delta = position - s.lastPosition;
    data.pressPosition = s.pressPosition;
    return data;
}

// A press that hits nothing still counts as pressing, with no handlers, so sliding onto a button
// and letting go there doesn't click it.
void BeginPress(PressState& s, glm::vec2 position) {
    s.pressing = true;
    // Setting lastPosition before MakeData runs makes the delta of the press events zero.
    s.pressPosition = s.lastPosition = position;
    GameObject* hit = EventSystem::Raycast(position);
    s.pressHit = hit;
    s.down = NearestHandler<IPointerDownHandler>(hit);
    s.up = NearestHandler<IPointerUpHandler>(hit);
    s.drag = NearestHandler<IDragHandler>(hit);
    s.click = NearestHandler<IPointerClickHandler>(hit);
    s.enter = NearestHandler<IPointerEnterHandler>(hit);
    s.exit = NearestHandler<IPointerExitHandler>(hit);
    s.insideEnter = s.insideExit = hit != nullptr;
    const PointerEventData data = MakeData(s, position);
    if (auto* h = Resolve<IPointerEnterHandler>(s.enter)) h->OnPointerEnter(data);
    if (auto* h = Resolve<IPointerDownHandler>(s.down)) h->OnPointerDown(data);
}

void Move(PressState& s, glm::vec2 position) {
    const PointerEventData data = MakeData(s, position);
    if (auto* h = Resolve<IDragHandler>(s.drag)) h->OnDrag(data);
    // Cast after OnDrag, so that elements the drag handler has just hidden no longer count as hit.
    GameObject* hit = EventSystem::Raycast(position);
    const bool overExit = Over(s.exit, hit);
    if (s.insideExit && !overExit)
        if (auto* h = Resolve<IPointerExitHandler>(s.exit)) h->OnPointerExit(data);
    s.insideExit = overExit;
    const bool overEnter = Over(s.enter, hit);
    if (!s.insideEnter && overEnter)
        if (auto* h = Resolve<IPointerEnterHandler>(s.enter)) h->OnPointerEnter(data);
    s.insideEnter = overEnter;
    s.lastPosition = position;
}

void Release(PressState& s, glm::vec2 position, bool allowClick) {
    const PointerEventData data = MakeData(s, position);
    if (auto* h = Resolve<IPointerUpHandler>(s.up)) h->OnPointerUp(data);
    if (allowClick && s.click.Get()) {
        // Compares click handlers, not hit objects: pressing a button's icon and releasing on its
        // background is still a click. The cast follows OnPointerUp, so a handler that hides the
        // button there cancels the click.
        Component* releasedOn = NearestHandler<IPointerClickHandler>(EventSystem::Raycast(position));
        if (releasedOn == s.click.Get())
            if (auto* h = Resolve<IPointerClickHandler>(s.click)) h->OnPointerClick(data);
    }
    // The serial must survive the reset, or the next State() would take this for another runtime
    // and clear everything again.
    const uint64_t runtime = s.runtime;
    s = PressState{};
    s.runtime = runtime;
    s.lastPosition = position;
}

void Hook(void*) {
    EventSystem::Process();
}

} // namespace

void EventSystem::EnsureInstalled() {
    if (!Runtime::HasCurrent()) return;
    Runtime& runtime = Runtime::Current();
    auto& installed = InstalledRuntimes();
    // Each canvas calls this on Awake; a second hook would run the dispatch twice a frame.
    if (std::find(installed.begin(), installed.end(), runtime.Serial()) != installed.end()) return;
    installed.push_back(runtime.Serial());
    runtime.AddHook(FramePhase::Input, &Hook, nullptr);
}

void EventSystem::Process() {
    if (!Runtime::HasCurrent()) return;
    // Raycasts test the elements' rectangles, so the layout must come first.
    Canvas::UpdateAllLayouts();
    PressState& s = State();
    const glm::vec2 position(Input::mousePosition());
    if (s.pressing && !Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0))
        Release(s, position, false); // the release was lost (focus change): no click
    if (Input::GetMouseButtonDown(0)) {
        // A second press with no release seen in between closes the old one at its last known
        // position, without a click.
        if (s.pressing) Release(s, s.lastPosition, false);
        BeginPress(s, position);
    }
    // Move comes before Release so that the final movement is still dragged: last seen at x 100
    // and released at x 130, OnDrag gets a delta of 30 and OnPointerUp gets 0.
    if (s.pressing && position != s.lastPosition) Move(s, position);
    if (s.pressing && Input::GetMouseButtonUp(0)) Release(s, position, true);
    s.lastPosition = position;
}

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<GameObject*>& out) {
    out.clear();
    if (!Runtime::HasCurrent()) return;
    static std::vector<Canvas*> canvases; // reused: no allocation per tap
    Canvas::RootCanvases(canvases);
    for (Canvas* canvas : canvases)
        CollectTargets(canvas->transform(), canvas->worldCamera.Get(), screenPoint, out);
    std::reverse(out.begin(), out.end()); // drawn last = topmost
}

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) {
    static std::vector<GameObject*> hits; // reused: no allocation per tap
    RaycastAll(screenPoint, hits);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverGameObject() {
    return Raycast(glm::vec2(Input::mousePosition())) != nullptr;
}

GameObject* EventSystem::PressedObject() {
    PressState& s = State();
    // Doesn't follow the pointer: it stays the object first hit until Release has called its
    // handlers.
    return s.pressing ? s.pressHit.Get() : nullptr;
}

} // namespace platform
