// Box colliders and ray casts against them.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Camera.h"

#include <glm/glm.hpp>

namespace platform {

// An oriented box in the object's local space (scaled and turned with its transform).
class BoxCollider : public Behaviour<BoxCollider> {
public:
    glm::vec3 center{0};
    glm::vec3 size{1};
};

struct RaycastHit {
    Transform* transform = nullptr;
    BoxCollider* collider = nullptr;
    glm::vec3 point{0};
    float distance = 0;
};

struct Physics {
    // Nearest enabled collider on an active object hit within maxDistance.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1000.0f);
};

} // namespace platform
