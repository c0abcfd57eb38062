// MonoSingleton<T>: base of the scene's managers. Instance() finds the scene's one T, or makes it.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace Extensions {

template <class T> class MonoSingleton : public platform::Behaviour<T> {
public:
    // The cached instance while it is live; else the first active T of the scene; else a new
    // object named "T" carrying a new T. Survives scene reloads: a stale cache is never returned.
    static T* Instance() {
        if (T* cached = instance.Get()) return cached;
        instance = platform::FindObjectOfType<T>();
        if (!instance.Get()) instance = &platform::GameObject::Create("T").AddComponent<T>();
        return instance.Get();
    }

private:
    static inline platform::Ref<T> instance;
};

} // namespace Extensions
