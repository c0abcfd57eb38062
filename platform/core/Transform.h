// Transform: position, rotation and scale of a scene object, local to its parent.
//
// Coordinates are left-handed as on the game's design platform: +X right, +Y up, +Z forward
// (away from a default camera). Euler angles are in degrees and applied Z first, then X, then Y
// (rotation = Ry * Rx * Rz); read back they lie in [0, 360). MathConventions.h holds the math.
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace platform {

class Transform : public Behaviour<Transform> {
public:
    Transform() = default;
    Transform(const Transform& other);

    glm::vec3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    glm::quat GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { WriteLocalRotation(glm::normalize(q)); }
    glm::vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }

    glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& world);
    glm::quat GetRotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 GetEulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale, exact for unrotated or uniformly scaled parents.
    glm::vec3 GetLossyScale() const;

    glm::mat4 GetLocalMatrix() const;
    glm::mat4 GetLocalToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }

    Transform* GetParent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& Children() const { return children_; }
    // Room for `count` children: taking in up to that many allocates nothing (objects whose
    // children come and go in play reserve when they are built).
    void ReserveChildren(size_t count) { children_.reserve(count); }
    int GetSiblingIndex() const;
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    void WriteLocalRotation(const glm::quat& q);
    // The world rotation is kept once asked for, until a rotation above or here, or a parent,
    // changes. A transform whose rotation is known has every ancestor's known too, so forgetting
    // stops at the first transform not known. It is computed as it always was (local rotations
    // multiplied from here up), so a kept value is the very value that would be computed.
    void ForgetWorldRotation();
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldRotationKnown_ = false;
};

} // namespace platform
