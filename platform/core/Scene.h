// Scene: owner of the scene objects and driver of their lifecycle.
//
// Frame order (Runtime::Tick runs it; tests/platform pins it):
//   0. time        Time advances by the frame's delta (scaled by timeScale)
//   1. Start       of every active, enabled component that has not started (before its first Update)
//   2. input       (FramePhase::Input hooks: pointer dispatch to the interface)
//   3. Update
//   4. routines    resumed when their wait is over
//   5. tweens      (FramePhase::Tweens hooks)
//   6. LateUpdate
//   7. OnGUI       then FramePhase::Gui hooks (immediate-mode interface)
//   8. render      (FramePhase::Render hooks)
//   9. end of frame: destruction of destroyed objects (OnDisable, OnDestroy, memory freed), then
//                  FramePhase::EndOfFrame hooks, then a requested scene load
//
// On creation a component gets Awake and then OnEnable, at once when its object is active in the
// hierarchy, else on its first activation. Inside a build (scene builder, Instantiate) both wait
// until the build is complete, so components see the fields the builder set.
// Deactivation calls OnDisable and stops the component's routines.
// OnApplicationFocus and OnApplicationQuit (Runtime::SendFocus / SendQuit, between frames) reach
// every awoken, enabled component on an active object, also one whose Start is still due.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/HierarchyVersion.h"

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene& Current();

    GameObject& Create(std::string name, std::unique_ptr<Transform> transform = nullptr);

    // Deep copy of `source` and its children. References inside the copied tree point into the copy;
    // references outside it stay. The root is named "<name>(Clone)".
    // With a world pose the root is placed there; without, its local values are kept under `parent`.
    GameObject& Instantiate(const GameObject& source, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& source, Transform* parent, const glm::vec3& worldPosition,
                            const glm::quat& worldRotation);
    // The same for the object of a live component; returns the copy's counterpart of `component`.
    template <class T> T& Instantiate(const T& component, Transform* parent = nullptr) {
        return *Corresponding(component, Instantiate(component.gameObject(), parent));
    }
    template <class T>
    T& Instantiate(const T& component, Transform* parent, const glm::vec3& worldPosition,
                   const glm::quat& worldRotation) {
        return *Corresponding(component,
                              Instantiate(component.gameObject(), parent, worldPosition, worldRotation));
    }

    // Live immediately becomes false; the object, its children and components go at the end of the frame.
    void Destroy(Object* object);

    // First component of type T on an object active in the hierarchy, in creation order.
    template <class T> T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (!o->IsDestroyed() && o->activeInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out) const {
        ForEachObjectOfType<T>([&out](T& t) { out.push_back(&t); });
    }
    // f(T&) for each component FindObjectsOfType would list, in its order, without a list. f must
    // not create or destroy objects.
    template <class T, class F> void ForEachObjectOfType(F&& f) const {
        for (const auto& o : objects_)
            if (!o->IsDestroyed() && o->activeInHierarchy()) o->ForEachComponent<T>(f);
    }
    GameObject* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

    // Builds: Awake and OnEnable are held back until the outermost EndBuild.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return buildDepth_ > 0; }

    // Lifecycle phases, called by Runtime::Tick.
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunOnGUI();
    void FlushDestroyed();
    void DestroyAll();
    void BroadcastFocus(bool hasFocus);
    void BroadcastQuit();

    // Component lifecycle helpers used by GameObject.
    void AwakeAndEnable(GameObject& object);
    void Disable(GameObject& object);
    // A component that has not started got OnEnable: the next RunStart looks for components to
    // start (without one, it has nothing to do and skips its pass over the scene).
    static void NoteStartDue() { ++startDue_; }
    // Components made (+) or freed (-): the run lists keep room for every component of the scene,
    // so that a component's first Start (a pooled key shown for the first time) allocates nothing.
    void CountComponents(ptrdiff_t change);

private:
    // The copy holds the source's live components in the same order: count the live ones before.
    template <class T> T* Corresponding(const T& component, GameObject& copy) {
        size_t index = 0;
        for (const auto& c : component.gameObject().Components()) {
            if (c.get() == &component) break;
            if (!c->IsDestroyed()) ++index;
        }
        return static_cast<T*>(copy.Components()[index].get());
    }
    // The started components whose type overrides a hook, in scene order (objects in creation
    // order, then their components in order): what the pass of that hook walks. Made again after
    // a component starts or a destroyed one is freed; activity and enabling are asked at the call.
    void RefreshRunLists();
    void ClearRunLists();
    template <class F> void ForEachRunning(const std::vector<Component*>& list, F&& call);
    template <class F> void ForEachAwake(F&& call);
    // Bound on teardown passes when destruction hooks keep destroying or creating objects.
    static constexpr int kMaxDestroyPasses = 16;
    GameObject& CloneTree(const GameObject& source, std::vector<std::pair<ObjectId, Object*>>& map);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingAwake_;
    int buildDepth_ = 0;
    bool anyDestroyed_ = false;
    std::vector<Component*> updateList_, lateUpdateList_, guiList_;
    bool runListsDirty_ = true;
    size_t componentCount_ = 0;
    // NoteStartDue's count, and its value at this scene's last pass of Start.
    static inline uint64_t startDue_ = 0;
    uint64_t startSeen_ = 0;
};

// Scene loading by build index: the builder of each index fills a fresh scene.
class SceneManager {
public:
    using Builder = void (*)(Scene&);
    static void RegisterScene(int buildIndex, std::string name, Builder builder);
    // Requests a load at the end of the current frame (between frames: at the end of the next one).
    // An index with no registered scene logs an error and changes nothing.
    static void LoadScene(int buildIndex);
    // Drops a requested load that has not run yet (a new Runtime does this).
    static void CancelPendingLoad();
    static int GetActiveSceneBuildIndex();
    static const std::string& GetActiveSceneName();
    // Build index of the scene registered under `name`, or -1 (front ends start scenes by name).
    static int GetBuildIndexByName(std::string_view name);
    // Build index and name of every registered scene, by build index.
    static std::vector<std::pair<int, std::string>> RegisteredScenes();
    // Runs a pending load: destroys everything and builds the requested scene. Called by Runtime.
    static bool ProcessPendingLoad();
    // Loads at once (front ends at start, tests); never call it from inside a frame.
    static void LoadNow(int buildIndex);
    static void ClearRegistry();
};

// Unity-style free functions over the current scene.
inline void Destroy(Object* object) {
    Scene::Current().Destroy(object);
}
template <class T> T* FindObjectOfType() {
    return Scene::Current().FindObjectOfType<T>();
}

} // namespace platform
