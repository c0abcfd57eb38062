// MathUtils: circle-layout helpers of the extension library.
//
//   GetDirection           unit vector from start to target (optionally flattened), or zero
//   LookAt                 rotation looking from start to target, up along world up
//   GetCircularPositions   initialAmount * step points around a centre, turning clockwise
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace Extensions {

class MathUtils {
public:
    MathUtils() = delete;

    // (target - start), with y zeroed when flatY, divided by its length; zero when that length is
    // not above 0.00001.
    static glm::vec3 GetDirection(const glm::vec3& target, const glm::vec3& start, bool flatY);
    static glm::quat LookAt(const glm::vec3& target, const glm::vec3& start, bool flatY);
    // M = initialAmount * step points; point k lies along the diagonal of the look rotation toward
    // angle -k * 2pi / M, at distance step * radius * 2 from startPosition.
    static std::vector<glm::vec3> GetCircularPositions(const glm::vec3& startPosition, int initialAmount,
                                                       float radius, int step);
};

} // namespace Extensions
