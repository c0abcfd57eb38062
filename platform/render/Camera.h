// Camera: a perspective view along the camera transform's +Z, with +Y up and +X to the right
// of the screen. Screen points are pixels, origin bottom left; z of a screen point is the distance
// along the view direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"

#include <glm/glm.hpp>

namespace platform {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1}; // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour<Camera> {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();

    float aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

class Light : public Behaviour<Light> {
public:
    // Directional: shines along the light transform's +Z.
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 1;
    Color ambient{0.42f, 0.44f, 0.5f, 1};
};

} // namespace platform
