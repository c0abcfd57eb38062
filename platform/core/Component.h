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
#include <type_traits>
#include <typeinfo>

namespace platform {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other)
        : Object(other), enabled_(other.enabled_), frameHooks_(other.frameHooks_),
          frameHooksType_(other.frameHooksType_) {}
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

    // The per-frame hooks a component type overrides (Update, LateUpdate, OnGUI): the scene calls
    // each hook only on the components whose type has it. Behaviour<T> tells them for T; a
    // component of another type (a class derived from T that is not a Behaviour of its own) is
    // taken to have all three, so nothing it overrides is ever skipped.
    enum FrameHook : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kOnGUIHook = 4, kAllFrameHooks = 7 };
    uint8_t FrameHooks() const;

protected:
    void SetFrameHooks(uint8_t hooks, const std::type_info& of) {
        frameHooks_ = hooks;
        frameHooksType_ = &of;
    }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable ran without a matching OnDisable
    uint8_t frameHooks_ = kAllFrameHooks;
    const std::type_info* frameHooksType_ = nullptr; // the type frameHooks_ was found for
};

// Whether T (or a class between Component and T) declares the hook: &T::Update names the
// Component's own only when nobody overrides it. A name T cannot take the address of (an
// overload set, an inaccessible member) counts as overridden.
namespace detail {
template <class T> constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
        return true;
}
template <class T> constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else
        return true;
}
template <class T> constexpr bool OverridesOnGUI() {
    if constexpr (requires { &T::OnGUI; })
        return !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
    else
        return true;
}
} // namespace detail

template <class T> constexpr uint8_t FrameHooksOf() {
    return static_cast<uint8_t>((detail::OverridesUpdate<T>() ? Component::kUpdateHook : 0) |
                                (detail::OverridesLateUpdate<T>() ? Component::kLateUpdateHook : 0) |
                                (detail::OverridesOnGUI<T>() ? Component::kOnGUIHook : 0));
}

template <class T, class Base = Component> class Behaviour : public Base {
public:
    Behaviour() { this->SetFrameHooks(FrameHooksOf<T>(), typeid(T)); }

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

} // namespace platform
