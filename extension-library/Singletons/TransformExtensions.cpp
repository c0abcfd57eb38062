/*
 * Forwards show, hide and transform calls to the scene object. A setter with optional coordinates
 * returns at once if NoneGiven, else reads the current value, lets Merge replace the given
 * coordinates and writes the result back in the same space. The Safe forms reduce a handle to a
 * pointer and test the pointer for a live object before touching it; the plain forms need a live
 * object.
 */
#include "extension-library/Singletons/TransformExtensions.h"

#include "platform/core/MathConventions.h"

namespace Extensions::TransformExtensions {
namespace {

// A given 0 counts as a value: current (1, 2, 3) with only y = 0 gives (1, 0, 3).
glm::vec3 Merge(glm::vec3 current, OptFloat x, OptFloat y, OptFloat z) {
    return {x.value_or(current.x), y.value_or(current.y), z.value_or(current.z)};
}

// With nothing given the transform stays exactly as it is (a world read and write back would
// round, and an Euler read and write back may pick other angles for the same rotation).
bool NoneGiven(OptFloat x, OptFloat y, OptFloat z) {
    return !x && !y && !z;
}

glm::quat FromDegrees(const glm::vec3& e) {
    return platform::QuatFromEuler(e);
}

} // namespace

void Show(GameObject& gameObj) {
    gameObj.SetActive(true);
}
void Hide(GameObject& gameObj) {
    gameObj.SetActive(false);
}
void Show(Component& component) {
    component.gameObject().SetActive(true);
}
void Hide(Component& component) {
    component.gameObject().SetActive(false);
}

void SafeShow(GameObject* gameObj) {
    if (platform::Live(gameObj)) gameObj->SetActive(true);
}
void SafeHide(GameObject* gameObj) {
    if (platform::Live(gameObj)) gameObj->SetActive(false);
}
void SafeShow(Component* component) {
    // The test must come first, because gameObject() is called on the component itself.
    if (platform::Live(component)) component->gameObject().SetActive(true);
}
void SafeHide(Component* component) {
    if (platform::Live(component)) component->gameObject().SetActive(false);
}
void SafeShow(const platform::Ref<GameObject>& gameObj) {
    // Get() yields null for a destroyed object, which the pointer form then ignores.
    SafeShow(gameObj.Get());
}
void SafeHide(const platform::Ref<GameObject>& gameObj) {
    SafeHide(gameObj.Get());
}
void SafeShow(const platform::Ref<Component>& component) {
    SafeShow(component.Get());
}
void SafeHide(const platform::Ref<Component>& component) {
    SafeHide(component.Get());
}

void SetLocalPosition(GameObject& go, const glm::vec3& v) {
    go.transform().SetLocalPosition(v);
}
void SetLocalPosition(GameObject& go, OptFloat x, OptFloat y, OptFloat z) {
    if (NoneGiven(x, y, z)) return;
    go.transform().SetLocalPosition(Merge(go.transform().GetLocalPosition(), x, y, z));
}
void SetPosition(GameObject& go, const glm::vec3& v) {
    go.transform().SetPosition(v);
}
void SetPosition(GameObject& go, OptFloat x, OptFloat y, OptFloat z) {
    if (NoneGiven(x, y, z)) return;
    // Reading the local position here would shift the kept coordinates under a moved parent: with
    // the parent at y = 10, local y 1 would be written as world y 1 instead of 11.
    go.transform().SetPosition(Merge(go.transform().GetPosition(), x, y, z));
}
void SetLocalRotation(GameObject& go, const glm::quat& q) {
    go.transform().SetLocalRotation(q);
}
void SetLocalRotation(GameObject& go, const glm::vec3& e) {
    go.transform().SetLocalRotation(FromDegrees(e));
}
void SetRotation(GameObject& go, const glm::quat& q) {
    go.transform().SetRotation(q);
}
void SetRotation(GameObject& go, const glm::vec3& e) {
    go.transform().SetRotation(FromDegrees(e));
}
void SetEulerAngles(GameObject& go, const glm::vec3& e) {
    go.transform().SetEulerAngles(e);
}
void SetEulerAngles(GameObject& go, OptFloat x, OptFloat y, OptFloat z) {
    if (NoneGiven(x, y, z)) return;
    // Angles not given are kept as read back, which may be other angles than the ones last set for
    // the same rotation.
    go.transform().SetEulerAngles(Merge(go.transform().GetEulerAngles(), x, y, z));
}
void SetLocalEulerAngles(GameObject& go, const glm::vec3& e) {
    go.transform().SetLocalEulerAngles(e);
}
void SetLocalEulerAngles(GameObject& go, OptFloat x, OptFloat y, OptFloat z) {
    if (NoneGiven(x, y, z)) return;
    go.transform().SetLocalEulerAngles(Merge(go.transform().GetLocalEulerAngles(), x, y, z));
}
void SetScale(GameObject& go, const glm::vec3& s) {
    go.transform().SetLocalScale(s);
}
void SetScale(GameObject& go, OptFloat x, OptFloat y, OptFloat z) {
    if (NoneGiven(x, y, z)) return;
    // Scale is relative to the parent: x = 3 under a parent scaled by 2 shows as 6 in the world.
    go.transform().SetLocalScale(Merge(go.transform().GetLocalScale(), x, y, z));
}

} // namespace Extensions::TransformExtensions
