// Components: the behaviour attached to scene objects.
//
//   Component        base class; lifecycle hooks called by the Scene (order in Scene.h)
//   Behaviour<T>     CRTP base that gives a component its copy for Instantiate
//
// A component is copied with its copy constructor when its object is instantiated; Ref<> fields
// that point into the copied tree are remapped to the copy automatically.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>

namespace platform {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    // A disabled component gets no Update, LateUpdate or OnGUI; enabling calls OnEnable.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Active and enabled, on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Routines run on this component and stop when its object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

    virtual std::unique_ptr<Component> Clone() const = 0;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable ran without a matching OnDisable
};

template <class T, class Base = Component> class Behaviour : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

} // namespace platform
