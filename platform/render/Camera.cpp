#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace platform {

Camera* Camera::main() {
    static std::vector<Camera*> cameras; // reused: no allocation per call
    cameras.clear();
    Scene::Current().FindObjectsOfType(cameras);
    for (Camera* c : cameras)
        if (c->enabled() && c->gameObject().tag == "MainCamera") return c;
    return nullptr;
}

float Camera::aspect() const {
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    // Left-handed world: the camera looks along its +Z. Mirroring Z turns that into GL's right-handed
    // eye space, which looks along -Z (so front faces wind clockwise on screen; see the renderer).
    const Transform& t = transform();
    const glm::mat4 world = glm::translate(glm::mat4(1), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    const glm::mat4 flip = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
    return flip * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    const float w = static_cast<float>(Screen::width);
    const float h = static_cast<float>(Screen::height);
    const float ndcX = 2.0f * screenPoint.x / w - 1.0f;
    const float ndcY = 2.0f * screenPoint.y / h - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);
    const Transform& t = transform();
    const glm::vec3 dir = glm::normalize(t.GetRotation() * local);
    return {t.GetPosition(), dir};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.GetRotation()) * (world - t.GetPosition());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    if (std::abs(local.z) < 1e-6f) return {0, 0, local.z};
    const float ndcX = local.x / (local.z * tanHalf * aspect());
    const float ndcY = local.y / (local.z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::width),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::height), local.z};
}

} // namespace platform
