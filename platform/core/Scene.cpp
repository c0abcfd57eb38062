/*
 * Owns the game objects and takes their components through Awake, OnEnable, Start, the calls of
 * each frame, OnDisable and OnDestroy. Flags on each component record which calls it has had, so
 * that repeated or nested requests do not repeat them. Creation inside a build holds Awake back
 * until the outermost EndBuild, and destruction just marks objects until FlushDestroyed frees
 * them. The scene registry at the end maps build indexes to builder functions; a load asked for
 * during a frame is carried out by ProcessPendingLoad, which empties the scene and builds the new
 * one in it.
 */
#include "platform/core/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <string>

namespace platform {

Scene::Scene() {
    HierarchyVersion::Bump();
}

Scene::~Scene() {
    DestroyAll();
    HierarchyVersion::Bump();
}

Scene& Scene::Current() {
    return Runtime::Current().scene();
}

// Objects are held by pointer, so the returned reference stays valid when the list grows. Inside a
// build the object is queued, and EndBuild wakes it.
GameObject& Scene::Create(std::string name, std::unique_ptr<Transform> transform) {
    objects_.push_back(std::make_unique<GameObject>(std::move(name), std::move(transform)));
    GameObject& o = *objects_.back();
    HierarchyVersion::Bump();
    CountComponents(1); // its Transform
    if (Building()) pendingAwake_.push_back(&o);
    return o;
}

void Scene::BeginBuild() {
    ++buildDepth_;
}

void Scene::EndBuild() {
    // Builds nest; an inner end wakes nothing.
    if (--buildDepth_ > 0) return;
    std::vector<GameObject*> pending;
    // Swapped out first, because an Awake may open a build of its own and fill pendingAwake_
    // again. An object queued twice is harmless: the component flags stop a second Awake or
    // OnEnable.
    pending.swap(pendingAwake_);
    for (GameObject* o : pending)
        if (!o->IsDestroyed() && o->activeInHierarchy()) AwakeAndEnable(*o);
}

// Each component gets Awake and then OnEnable before the next one is looked at. The loop goes by
// index and reads the size anew, so components added by an Awake are reached too.
void Scene::AwakeAndEnable(GameObject& o) {
    if (Building()) {
        pendingAwake_.push_back(&o);
        return;
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->IsDestroyed()) continue;
        if (!c->awoken_) {
            // Set before the call, so that a nested pass over this object does not call Awake
            // again.
            c->awoken_ = true;
            c->Awake();
        }
        if (!o.activeInHierarchy() || o.IsDestroyed()) return; // Awake may deactivate or destroy
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            // Makes the next RunStart scan the objects instead of returning early.
            if (!c->started_) NoteStartDue();
            c->OnEnable();
        }
        if (!o.activeInHierarchy() || o.IsDestroyed()) return;
    }
}

// Routines stop on disabled components as well, but OnDisable goes only to those that had
// OnEnable. awoken_ stays set, so a later activation brings OnEnable without a second Awake.
void Scene::Disable(GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        c->StopAllCoroutines();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

// Copies the object, then its children recursively, and adds a pair of source id and copy to the
// map for each object and component. Instantiate uses the map to redirect references.
GameObject& Scene::CloneTree(const GameObject& source, std::vector<std::pair<ObjectId, Object*>>& map) {
    std::unique_ptr<Component> t = source.transform().Clone();
    GameObject& copy =
        Create(source.name(), std::unique_ptr<Transform>(static_cast<Transform*>(t.release())));
    copy.tag = source.tag;
    copy.layer = source.layer;
    // Written as a plain field, so no activation callback runs on the half-built copy.
    copy.activeSelf_ = source.activeSelf_;
    map.emplace_back(source.GetInstanceId(), &copy);
    map.emplace_back(source.transform().GetInstanceId(), &copy.transform());
    // Starts at 1 because component 0 is the Transform, cloned above.
    for (size_t i = 1; i < source.components_.size(); ++i) {
        const Component& c = *source.components_[i];
        if (c.IsDestroyed()) continue;
        std::unique_ptr<Component> cc = c.Clone();
        cc->gameObject_ = &copy;
        map.emplace_back(c.GetInstanceId(), cc.get());
        copy.components_.push_back(std::move(cc));
        CountComponents(1);
    }
    for (const Transform* child : source.transform().Children()) {
        if (child->gameObject().IsDestroyed()) continue;
        GameObject& cc = CloneTree(child->gameObject(), map);
        cc.transform_->parent_ = copy.transform_;
        copy.transform_->children_.push_back(cc.transform_);
    }
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& source, Transform* parent) {
    // Holds Awake back until references, parent and activity of the whole copy are in place.
    BeginBuild();
    std::vector<std::pair<ObjectId, Object*>> map;
    GameObject* root;
    {
        CloneContext context;
        root = &CloneTree(source, map);
        // A reference to something inside the source tree is turned to its counterpart in the
        // copy. One that points outside the tree matches no pair and keeps its target.
        for (RefBase* ref : context.refs) {
            for (const auto& [from, to] : map)
                if (ref->Id() == from) {
                    ref->Reset(to);
                    break;
                }
        }
    }
    root->SetName(source.name() + "(Clone)");
    if (parent) {
        root->transform_->parent_ = parent;
        parent->children_.push_back(root->transform_);
    }
    // Derive hierarchy activity of the copy top-down; nothing in it has been awoken yet.
    std::vector<GameObject*> stack{root};
    // A parent is settled before its children are pushed, so its value can be relied on. An object
    // with activeSelf_ true under an inactive parent becomes inactive in the hierarchy.
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const Transform* p = o->transform_->parent_;
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        for (Transform* child : o->transform_->children_)
            stack.push_back(&child->gameObject());
    }
    HierarchyVersion::Bump();
    EndBuild();
    return *root;
}

GameObject& Scene::Instantiate(const GameObject& source, Transform* parent, const glm::vec3& worldPosition,
                               const glm::quat& worldRotation) {
    // The outer build makes the inner Instantiate end at depth 1, where nothing wakes, so Awake
    // sees the final position and rotation.
    BeginBuild();
    GameObject& root = Instantiate(source, parent);
    root.transform().SetPosition(worldPosition);
    root.transform().SetRotation(worldRotation);
    EndBuild();
    return root;
}

// Marks and stops routines but frees nothing; the hooks and the release come in FlushDestroyed. A
// game object takes its whole subtree with it. Null and already destroyed objects are ignored.
void Scene::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    HierarchyVersion::Bump();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        anyDestroyed_ = true;
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->MarkDestroyed();
            for (auto& c : o->components_) {
                c->StopAllCoroutines();
                c->MarkDestroyed();
            }
            for (Transform* child : o->transform_->children_)
                stack.push_back(&child->gameObject());
        }
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c) return;
    // An object cannot be without its Transform, so destroying that destroys the object.
    if (dynamic_cast<Transform*>(c)) return Destroy(&c->gameObject());
    anyDestroyed_ = true;
    c->StopAllCoroutines();
    c->MarkDestroyed();
}

void Scene::FlushDestroyed() {
    if (!anyDestroyed_) return;
    // Hooks first, while every object still exists. A hook may destroy more objects: run the
    // hooks again for those (each hook runs once per component), a bounded number of times.
    for (int pass = 0; pass < kMaxDestroyPasses && anyDestroyed_; ++pass) {
        // Cleared before the walk, so that a Destroy made by a hook sets it again and earns
        // another pass.
        anyDestroyed_ = false;
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            for (size_t j = 0; j < o.components_.size(); ++j) {
                Component& c = *o.components_[j];
                if (!c.IsDestroyed()) continue;
                // The flags are cleared before the calls, which is what keeps later passes from
                // repeating them. A component that never woke gets no OnDestroy.
                if (c.enabledCalled_) {
                    c.enabledCalled_ = false;
                    c.OnDisable();
                }
                if (c.awoken_) {
                    c.awoken_ = false;
                    c.OnDestroy();
                }
            }
        }
    }
    // Anything marked during the last allowed pass is still freed below, without more hooks.
    anyDestroyed_ = false;
    // The run lists and every list kept by HierarchyVersion may point at what goes now.
    ClearRunLists();
    HierarchyVersion::Bump();
    // Counted before anything is erased, since components of a destroyed object vanish with it. An
    // object with a Transform and two more components, plus one component destroyed elsewhere,
    // gives 4.
    ptrdiff_t freed = 0;
    for (const auto& o : objects_)
        for (const auto& c : o->components_)
            if (c->IsDestroyed()) ++freed;
    CountComponents(-freed);
    for (auto& o : objects_) {
        if (o->IsDestroyed()) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
    }
    // Must come before objects_ is pruned, because the test reads the objects through raw
    // pointers.
    std::erase_if(pendingAwake_, [](GameObject* o) { return o->IsDestroyed(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); });
}

void Scene::DestroyAll() {
    // Objects made by OnDisable or OnDestroy during the teardown go the same way.
    for (int pass = 0; pass < kMaxDestroyPasses && !objects_.empty(); ++pass) {
        for (auto& o : objects_)
            Destroy(o.get());
        FlushDestroyed();
    }
    // Objects still being created by hooks after the last pass are dropped here without hooks.
    objects_.clear();
    pendingAwake_.clear();
    anyDestroyed_ = false;
    componentCount_ = 0;
    ClearRunLists();
    HierarchyVersion::Bump();
}

// Returns the first match in creation order; inactive objects are not found.
GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

void Scene::RunStart() {
    if (startSeen_ == startDue_) return; // no component got OnEnable before its Start
    // Noted before the loop, so a component enabled by some Start leaves the two counts unequal
    // and the next frame scans again.
    startSeen_ = startDue_;
    const size_t n = objects_.size();
    // The first bound leaves objects made by a Start for the next frame; the second ends the loop
    // if a Start empties the scene.
    for (size_t i = 0; i < n && i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        for (size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (c.started_ || !c.awoken_ || !c.enabled_ || c.IsDestroyed() || !o.activeInHierarchy())
                continue;
            c.started_ = true;
            // A component without frame hooks would not be in any run list, so it causes no
            // rebuild.
            if (c.FrameHooks() != 0) runListsDirty_ = true;
            c.Start();
        }
    }
}

// Keeps room in the run lists for all components, so that rebuilding them in a frame need not
// allocate. With room for 90, a count of 100 reserves 150. The three lists are reserved together,
// so testing one capacity is enough.
void Scene::CountComponents(ptrdiff_t change) {
    componentCount_ = static_cast<size_t>(static_cast<ptrdiff_t>(componentCount_) + change);
    if (componentCount_ <= updateList_.capacity()) return;
    const size_t room = componentCount_ + componentCount_ / 2;
    updateList_.reserve(room);
    lateUpdateList_.reserve(room);
    guiList_.reserve(room);
}

void Scene::ClearRunLists() {
    updateList_.clear();
    lateUpdateList_.clear();
    guiList_.clear();
    runListsDirty_ = true;
}

// Rebuilds the lists in object order, then component order. Disabled components are listed too and
// skipped at call time, so switching enabled_ needs no rebuild.
void Scene::RefreshRunLists() {
    if (!runListsDirty_) return;
    ClearRunLists();
    runListsDirty_ = false;
    for (const auto& o : objects_) {
        if (o->IsDestroyed()) continue;
        for (const auto& c : o->components_) {
            if (!c->started_ || c->IsDestroyed()) continue;
            const uint8_t hooks = c->FrameHooks();
            if (hooks & Component::kUpdateHook) updateList_.push_back(c.get());
            if (hooks & Component::kLateUpdateHook) lateUpdateList_.push_back(c.get());
            if (hooks & Component::kOnGUIHook) guiList_.push_back(c.get());
        }
    }
}

template <class F> void Scene::ForEachRunning(const std::vector<Component*>& list, F&& call) {
    // Only started components are listed, so objects made during the pass wait for the next
    // frame. By index: a scene torn down by a hook empties the list.
    for (size_t i = 0; i < list.size(); ++i) {
        Component& c = *list[i];
        // Tested at each call, because an earlier call in the same pass may have disabled or
        // destroyed this one. The pointer is still good: destroyed components stay until
        // FlushDestroyed, which clears the lists.
        if (!c.enabled_ || c.IsDestroyed() || !c.gameObject_->activeInHierarchy()) continue;
        call(c);
    }
}

void Scene::RunUpdate() {
    RefreshRunLists();
    ForEachRunning(updateList_, [](Component& c) { c.Update(); });
}
void Scene::RunLateUpdate() {
    RefreshRunLists();
    ForEachRunning(lateUpdateList_, [](Component& c) { c.LateUpdate(); });
}
void Scene::RunOnGUI() {
    RefreshRunLists();
    ForEachRunning(guiList_, [](Component& c) { c.OnGUI(); });
}
template <class F> void Scene::ForEachAwake(F&& call) {
    // Walks all objects because the run lists hold just started components. Objects made by a call
    // do not hear this notification.
    const size_t n = objects_.size();
    for (size_t i = 0; i < n && i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        for (size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (!c.awoken_ || !c.enabled_ || c.IsDestroyed() || !o.activeInHierarchy()) continue;
            call(c);
        }
    }
}

// Every awoken, enabled component hears the notifications, also one whose Start is still due.
void Scene::BroadcastFocus(bool hasFocus) {
    ForEachAwake([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}
void Scene::BroadcastQuit() {
    ForEachAwake([](Component& c) { c.OnApplicationQuit(); });
}

// Scene registry -----------------------------------------------------------------------------------

namespace {

struct SceneEntry {
    int index;
    std::string name;
    SceneManager::Builder builder;
};

// Shared by all runtimes; -1 means no scene.
struct SceneRegistry {
    std::vector<SceneEntry> scenes;
    int active = -1;
    int pending = -1;
};

// Built on first use, so scenes can be registered from static initializers in any order.
SceneRegistry& sceneRegistry() {
    static SceneRegistry r;
    return r;
}

// GetActiveSceneName returns a reference, so its fallback must outlive the call.
const std::string kNoScene;

} // namespace

void SceneManager::RegisterScene(int buildIndex, std::string name, Builder builder) {
    auto& r = sceneRegistry();
    // Registering an index again replaces the earlier scene, which keeps indexes unique.
    std::erase_if(r.scenes, [&](const SceneEntry& e) { return e.index == buildIndex; });
    r.scenes.push_back({buildIndex, std::move(name), builder});
}

namespace {
bool IsRegistered(int buildIndex) {
    const auto& scenes = sceneRegistry().scenes;
    return std::any_of(scenes.begin(), scenes.end(),
                       [&](const SceneEntry& e) { return e.index == buildIndex; });
}
void LogUnknownScene(int buildIndex) {
    Debug::LogError("No scene is registered with build index " + std::to_string(buildIndex) +
                    "; the current scene stays");
}
} // namespace

// Only records the request. The last valid one in a frame wins, and an unknown index leaves an
// earlier request standing.
void SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) return LogUnknownScene(buildIndex);
    sceneRegistry().pending = buildIndex;
}

void SceneManager::CancelPendingLoad() {
    sceneRegistry().pending = -1;
}

int SceneManager::GetActiveSceneBuildIndex() {
    return sceneRegistry().active;
}

int SceneManager::GetBuildIndexByName(std::string_view name) {
    for (const auto& e : sceneRegistry().scenes)
        if (e.name == name) return e.index;
    return -1;
}

std::vector<std::pair<int, std::string>> SceneManager::RegisteredScenes() {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& e : sceneRegistry().scenes)
        out.emplace_back(e.index, e.name);
    // Entries are kept in order of registration; this puts them in order of build index.
    std::sort(out.begin(), out.end());
    return out;
}

// The reference points into the registry, so it holds only until scenes are registered or cleared.
const std::string& SceneManager::GetActiveSceneName() {
    const auto& r = sceneRegistry();
    for (const auto& e : r.scenes)
        if (e.index == r.active) return e.name;
    return kNoScene;
}

bool SceneManager::ProcessPendingLoad() {
    auto& r = sceneRegistry();
    if (r.pending < 0) return false;
    const int index = r.pending;
    // Cleared before the load, so that a LoadScene made by the builder or an Awake survives as a
    // request for the next frame.
    r.pending = -1;
    LoadNow(index);
    return true;
}

void SceneManager::LoadNow(int buildIndex) {
    // Checked before the teardown, so that an unknown index costs nothing.
    if (!IsRegistered(buildIndex)) return LogUnknownScene(buildIndex);
    auto& r = sceneRegistry();
    Runtime& runtime = Runtime::Current();
    runtime.RunHooks(FramePhase::SceneUnload);
    Scene& scene = runtime.scene();
    scene.DestroyAll();
    runtime.Routines().Clear();
    // Set before the build, so that code in Awake already sees the new scene as active.
    r.active = buildIndex;
    for (const auto& e : r.scenes)
        if (e.index == buildIndex) {
            // With the build open, all objects the builder makes exist before the first Awake
            // runs.
            scene.BeginBuild();
            e.builder(scene);
            scene.EndBuild();
            return;
        }
}

void SceneManager::ClearRegistry() {
    auto& r = sceneRegistry();
    r.scenes.clear();
    r.active = r.pending = -1;
}

} // namespace platform
