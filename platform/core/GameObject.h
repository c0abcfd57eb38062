// GameObject: a named scene object with a Transform and further components.
//
// Objects belong to the current Scene, which owns their memory. Create them with
// GameObject::Create; copy a tree with Scene::Instantiate; remove with Scene::Destroy.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ComponentTypeCache.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject", std::unique_ptr<Transform> transform = nullptr);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new object in the current scene, at the origin, with no parent.
    static GameObject& Create(std::string name = "GameObject");
    // The same with a transform of a derived kind (an interface rect transform, for example).
    static GameObject& Create(std::string name, std::unique_ptr<Transform> transform);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        return static_cast<T&>(AddComponentInternal(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& AddComponentInternal(std::unique_ptr<Component> component);

    // First live component of type T on this object, or nullptr.
    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (T* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        ForEachComponent<T>([&out](T& t) { out.push_back(&t); });
    }
    // f(T&) for each component GetComponents would list, in its order, without a list.
    template <class T, class F> void ForEachComponent(F&& f) const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (T* t = ComponentCast<T>(c.get())) f(*t);
    }
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->GetParent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    // This object first, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (const Transform* child : transform_->Children())
            if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        ForEachComponentInChildren<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
    }
    // f(T&) for each component GetComponentsInChildren would list, in its order, without a list.
    // f must not change the hierarchy.
    template <class T, class F> void ForEachComponentInChildren(F&& f, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        ForEachComponent<T>(f);
        for (const Transform* child : transform_->Children())
            child->gameObject().ForEachComponentInChildren<T>(f, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    // Called by Transform::SetParent: re-derives the hierarchy activity of this subtree.
    void OnParentChanged();

private:
    friend class Scene;
    void RefreshActiveInHierarchy();

    std::string name_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

} // namespace platform
