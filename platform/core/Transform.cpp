/*
 * Works out world poses from local values by walking up the parent chain, and turns world values
 * given to the setters back into local ones. Matrices, positions and scales are computed anew on
 * each call; only the world rotation is kept. That kept value stays right because the rotation
 * setters all end in WriteLocalRotation, and SetParent forgets it as well. SetParent also keeps
 * parent_ and the parent's children_ in step.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/HierarchyVersion.h"
#include "platform/core/MathConventions.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

// A copied transform starts detached; Instantiate rebuilds the hierarchy of the copy.
Transform::Transform(const Transform& other)
    : Behaviour<Transform>(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

glm::vec3 Transform::GetLocalEulerAngles() const {
    return EulerFromQuat(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    WriteLocalRotation(QuatFromEuler(degrees));
}

glm::mat4 Transform::GetLocalMatrix() const {
    // A point is scaled first, then rotated, then moved: unrotated, with scale 2 and position (5,
    // 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::GetLocalToWorldMatrix() const {
    glm::mat4 m = GetLocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_)
        m = p->GetLocalMatrix() * m;
    return m;
}

glm::vec3 Transform::GetPosition() const {
    // The local position is in the parent's space, so only the parent's matrix applies; this
    // transform's own rotation and scale play no part.
    return parent_ ? glm::vec3(parent_->GetLocalToWorldMatrix() * glm::vec4(localPosition_, 1.0f))
                   : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::GetRotation() const {
    if (worldRotationKnown_) return worldRotation_;
    // Called only to mark the ancestors known. The product below still starts from the local
    // rotations, as building on the parent's normalized value could round differently.
    if (parent_) parent_->GetRotation(); // known from the top down (see ForgetWorldRotation)
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_)
        q = p->localRotation_ * q;
    worldRotation_ = glm::normalize(q);
    worldRotationKnown_ = true;
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    // World is parent times local, so local is the parent's inverse times world: 120 degrees about
    // Y under a parent turned 90 about Y gives 30.
    WriteLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->GetRotation()) * world)
                               : glm::normalize(world));
}

void Transform::WriteLocalRotation(const glm::quat& q) {
    // Bit for bit: a write of the value there (a label kept upright every frame) forgets nothing.
    if (std::memcmp(&q, &localRotation_, sizeof q) == 0) return;
    localRotation_ = q;
    ForgetWorldRotation();
}

void Transform::ForgetWorldRotation() {
    if (!worldRotationKnown_) return; // nothing below is known either
    worldRotationKnown_ = false;
    for (Transform* child : children_)
        child->ForgetWorldRotation();
}

glm::vec3 Transform::GetEulerAngles() const {
    return EulerFromQuat(GetRotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(QuatFromEuler(degrees));
}

glm::vec3 Transform::GetLossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(GetLocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(GetLocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return GetRotation() * local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return; // would make a cycle
    // The world pose has to be read while parent_ is still the old parent.
    const glm::vec3 worldPos = GetPosition();
    const glm::quat worldRot = GetRotation();
    const glm::vec3 worldScale = GetLossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    // Needed even if SetRotation follows: that write returns early when the local bits come out
    // equal, which would leave a value known under a parent that may not be.
    ForgetWorldRotation();
    if (parent_) parent_->children_.push_back(this);
    HierarchyVersion::Bump();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent's scale
        // is 0 gets 0 instead of a division by zero.
        const glm::vec3 ps = parent_ ? parent_->GetLossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    // Told last, so the object sees the new parent and the final local values.
    gameObject().OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // For "a/b" this takes "a" and leaves "b" for the next round. An empty path returns this
        // transform itself, and among children of the same name the first wins.
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : current->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// The walk starts at this transform, so it counts as a child of itself; a null ancestor gives
// false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

} // namespace platform
