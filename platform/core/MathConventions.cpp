#include "platform/core/MathConventions.h"

#include <cmath>

namespace platform {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    // No turn (an object set upright, every frame for some): the product below is exactly this.
    if (degrees.x == 0.0f && degrees.y == 0.0f && degrees.z == 0.0f && !std::signbit(degrees.x) &&
        !std::signbit(degrees.y) && !std::signbit(degrees.z))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 r = degrees * kDeg2Rad;
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // m[col][row]; R = Ry * Rx * Rz gives R[1][2] = -sin x, R[1][0] = cos x sin z,
    // R[1][1] = cos x cos z, R[0][2] = sin y cos x, R[2][2] = cos y cos x.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    const float sx = glm::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Gimbal lock: put the whole turn into y.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f); // forward parallel to up
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

} // namespace platform
