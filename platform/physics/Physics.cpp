#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace platform {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    bool found = false;
    float best = maxDistance;
    // Straight over the scene, with no list: a ray allocates nothing, however many colliders.
    Scene::Current().ForEachObjectOfType<BoxCollider>([&](BoxCollider& collider) {
        BoxCollider* c = &collider;
        if (!c->enabled()) return;
        // Slab test in the collider's local space, where the box is axis aligned.
        const glm::mat4 toLocal = glm::inverse(c->transform().GetLocalToWorldMatrix());
        const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1));
        const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0));
        const glm::vec3 lo = c->center - c->size * 0.5f;
        const glm::vec3 hi = c->center + c->size * 0.5f;
        float tMin = 0, tMax = std::numeric_limits<float>::max();
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            if (std::abs(d[a]) < 1e-9f) {
                if (o[a] < lo[a] || o[a] > hi[a]) miss = true;
                continue;
            }
            float t0 = (lo[a] - o[a]) / d[a];
            float t1 = (hi[a] - o[a]) / d[a];
            if (t0 > t1) std::swap(t0, t1);
            tMin = std::max(tMin, t0);
            tMax = std::min(tMax, t1);
            if (tMin > tMax) miss = true;
        }
        if (miss) return;
        // Local t is in local units; measure the world distance of the hit point.
        const glm::vec3 worldPoint = c->transform().TransformPoint(o + d * tMin);
        const float distance = glm::length(worldPoint - ray.origin);
        if (distance <= best) {
            best = distance;
            hit = {&c->transform(), c, worldPoint, distance};
            found = true;
        }
    });
    return found;
}

} // namespace platform
