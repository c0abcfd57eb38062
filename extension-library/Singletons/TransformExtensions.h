// Show / hide and transform setters, each for a scene object and for a component (which acts on
// its owning object). Optional-coordinate forms keep every coordinate that is not given; they read
// the current value once, in the space they write, and write it in one assignment. Euler angles
// are degrees in the convention of platform/core/MathConventions.h.
#pragma once

#include "platform/core/GameObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace Extensions::TransformExtensions {

using platform::Component;
using platform::GameObject;
using OptFloat = std::optional<float>;

void Show(GameObject& gameObj);
void Hide(GameObject& gameObj);
void Show(Component& component);
void Hide(Component& component);
// Null or destroyed: nothing happens, nothing is reported.
void SafeShow(GameObject* gameObj);
void SafeHide(GameObject* gameObj);
void SafeShow(Component* component);
void SafeHide(Component* component);
// The same through handles: safe also after the object's memory is gone (a later frame, a reload).
void SafeShow(const platform::Ref<GameObject>& gameObj);
void SafeHide(const platform::Ref<GameObject>& gameObj);
void SafeShow(const platform::Ref<Component>& component);
void SafeHide(const platform::Ref<Component>& component);

void SetLocalPosition(GameObject& go, const glm::vec3& newLocalPosition);
void SetLocalPosition(GameObject& go, OptFloat x, OptFloat y = {}, OptFloat z = {});
void SetPosition(GameObject& go, const glm::vec3& newPosition);
void SetPosition(GameObject& go, OptFloat x, OptFloat y = {}, OptFloat z = {});
void SetLocalRotation(GameObject& go, const glm::quat& newLocalRotation);
void SetLocalRotation(GameObject& go, const glm::vec3& newLocalRotation); // Euler degrees
void SetRotation(GameObject& go, const glm::quat& newLocalRotation);      // world rotation
void SetRotation(GameObject& go, const glm::vec3& newLocalRotation);      // world, Euler degrees
void SetEulerAngles(GameObject& go, const glm::vec3& eulerAngles);
void SetEulerAngles(GameObject& go, OptFloat x, OptFloat y = {}, OptFloat z = {});
void SetLocalEulerAngles(GameObject& go, const glm::vec3& eulerAngles);
void SetLocalEulerAngles(GameObject& go, OptFloat x, OptFloat y = {}, OptFloat z = {});
void SetScale(GameObject& go, const glm::vec3& scale);
void SetScale(GameObject& go, OptFloat x, OptFloat y = {}, OptFloat z = {});

inline void SetLocalPosition(Component& cp, const glm::vec3& v) {
    SetLocalPosition(cp.gameObject(), v);
}
inline void SetLocalPosition(Component& cp, OptFloat x, OptFloat y = {}, OptFloat z = {}) {
    SetLocalPosition(cp.gameObject(), x, y, z);
}
inline void SetPosition(Component& cp, const glm::vec3& v) {
    SetPosition(cp.gameObject(), v);
}
inline void SetPosition(Component& cp, OptFloat x, OptFloat y = {}, OptFloat z = {}) {
    SetPosition(cp.gameObject(), x, y, z);
}
inline void SetLocalRotation(Component& cp, const glm::quat& q) {
    SetLocalRotation(cp.gameObject(), q);
}
inline void SetLocalRotation(Component& cp, const glm::vec3& e) {
    SetLocalRotation(cp.gameObject(), e);
}
inline void SetRotation(Component& cp, const glm::quat& q) {
    SetRotation(cp.gameObject(), q);
}
inline void SetRotation(Component& cp, const glm::vec3& e) {
    SetRotation(cp.gameObject(), e);
}
inline void SetEulerAngles(Component& cp, const glm::vec3& e) {
    SetEulerAngles(cp.gameObject(), e);
}
inline void SetEulerAngles(Component& cp, OptFloat x, OptFloat y = {}, OptFloat z = {}) {
    SetEulerAngles(cp.gameObject(), x, y, z);
}
inline void SetLocalEulerAngles(Component& cp, const glm::vec3& e) {
    SetLocalEulerAngles(cp.gameObject(), e);
}
inline void SetLocalEulerAngles(Component& cp, OptFloat x, OptFloat y = {}, OptFloat z = {}) {
    SetLocalEulerAngles(cp.gameObject(), x, y, z);
}
inline void SetScale(Component& cp, const glm::vec3& s) {
    SetScale(cp.gameObject(), s);
}
inline void SetScale(Component& cp, OptFloat x, OptFloat y = {}, OptFloat z = {}) {
    SetScale(cp.gameObject(), x, y, z);
}

} // namespace Extensions::TransformExtensions
