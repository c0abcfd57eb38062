/*
 * Turns pairs of points into directions and rotations, and lays points out on a circle. Directions
 * and the circle's diagonals go through one normalising helper, so a vector too short to divide by
 * becomes zero instead of NaN.
 */
#include "extension-library/MathUtils/MathUtils.h"

#include "platform/core/MathConventions.h"

#include <cmath>

namespace Extensions {

namespace {
constexpr float kEpsilon = 0.00001f;
constexpr float kTwoPi = 6.28318530718f;

glm::vec3 NormalisedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > kEpsilon ? v / length : glm::vec3(0);
}
} // namespace

glm::vec3 MathUtils::GetDirection(const glm::vec3& target, const glm::vec3& start, bool flatY) {
    glm::vec3 d = target - start;
    if (flatY) d.y = 0;
    return NormalisedOrZero(d);
}

glm::quat MathUtils::LookAt(const glm::vec3& target, const glm::vec3& start, bool flatY) {
    return platform::LookRotation(GetDirection(target, start, flatY), glm::vec3(0, 1, 0));
}

std::vector<glm::vec3> MathUtils::GetCircularPositions(const glm::vec3& startPosition, int initialAmount,
                                                       float radius, int step) {
    std::vector<glm::vec3> points;
    // Widened before multiplying, because the product of two ints can overflow; a zero or negative
    // count gives an empty list.
    const long long count = static_cast<long long>(initialAmount) * step;
    if (count <= 0) return points;
    const float angleStep = kTwoPi / static_cast<float>(count);
    // With initialAmount 4, step 2 and radius 1.5 there are 8 points, 45 degrees apart and 6 units
    // out.
    const float distance = static_cast<float>(step) * radius * 2.0f;
    points.reserve(static_cast<size_t>(count));
    for (long long k = 0; k < count; ++k) {
        const float a = -static_cast<float>(k) * angleStep;
        const glm::quat look =
            platform::LookRotation(glm::vec3(std::cos(a) * radius, 0, std::sin(a) * radius));
        const glm::vec3 v = NormalisedOrZero(look * glm::vec3(0, 0, 1) + look * glm::vec3(1, 0, 0));
        points.push_back(startPosition + v * distance);
    }
    return points;
}

} // namespace Extensions
