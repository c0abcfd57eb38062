// Scene: owner of the scene objects and driver of their lifecycle.
//
// Frame order (Runtime::Tick runs it; tests pin it):
//   1. Start       of every active, enabled component that has not started (before its first Update)
//   2. Update
//   3. routines    resumed when their wait is over
//   4. tweens      (FramePhase::Tweens hooks)
//   5. LateUpdate
//   6. OnGUI       then FramePhase::Gui hooks (immediate-mode interface)
//   7. render      (FramePhase::Render hooks)
//   8. end of frame: destruction of destroyed objects, then a requested scene load
//
// On creation a component gets Awake and then OnEnable, at once when its object is active in the
// hierarchy, else on its first activation. Inside a build (scene builder, Instantiate) both wait
// until the build is complete, so components see the fields the builder set.
// Deactivation calls OnDisable and stops the component's routines.
#pragma once

#include "platform/core/GameObject.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Scene {
public:
    Scene() = default;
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
    template <class T> T& Instantiate(const T& component, Transform* parent = nullptr) {
        return *Corresponding(component, Instantiate(component.gameObject(), parent));
    }
    template <class T>
    T& Instantiate(const T& component, Transform* parent, const glm::vec3& worldPosition,
                   const glm::quat& worldRotation) {
        return *Corresponding(component, Instantiate(component.gameObject(), parent, worldPosition, worldRotation));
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
        for (const auto& o : objects_)
            if (!o->IsDestroyed() && o->activeInHierarchy()) o->GetComponents(out);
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

private:
    template <class T> T* Corresponding(const T& component, GameObject& copy) {
        const GameObject& source = component.gameObject();
        size_t index = 0;
        while (source.Components()[index].get() != &component) ++index;
        return static_cast<T*>(copy.Components()[index].get());
    }
    template <class F> void ForEachRunning(F&& call);
    GameObject& CloneTree(const GameObject& source, std::vector<std::pair<ObjectId, Object*>>& map);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingAwake_;
    int buildDepth_ = 0;
    bool anyDestroyed_ = false;
};

// Scene loading by build index: the builder of each index fills a fresh scene.
class SceneManager {
public:
    using Builder = void (*)(Scene&);
    static void RegisterScene(int buildIndex, std::string name, Builder builder);
    // Requests a reload at the end of the current frame (or at once with no frame running).
    static void LoadScene(int buildIndex);
    static int GetActiveSceneBuildIndex();
    static const std::string& GetActiveSceneName();
    // Runs a pending load: destroys everything and builds the requested scene. Called by Runtime.
    static bool ProcessPendingLoad();
    static void LoadNow(int buildIndex);
    static void ClearRegistry();
};

// Unity-style free functions over the current scene.
inline void Destroy(Object* object) { Scene::Current().Destroy(object); }
template <class T> T* FindObjectOfType() { return Scene::Current().FindObjectOfType<T>(); }

} // namespace platform
