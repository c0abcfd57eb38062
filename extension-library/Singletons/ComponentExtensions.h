// AddIfNotExists: the first live T on an object, added when there is none.
#pragma once

#include "platform/core/GameObject.h"

namespace Extensions::ComponentExtensions {

template <class T> T& AddIfNotExists(platform::GameObject& cp) {
    if (T* existing = cp.GetComponent<T>()) return *existing;
    return cp.AddComponent<T>();
}

template <class T> T& AddIfNotExists(platform::Component& cp) { return AddIfNotExists<T>(cp.gameObject()); }

} // namespace Extensions::ComponentExtensions
