// The extension library's circle-layout helpers.
#include "extension-library/MathUtils/MathUtils.h"

#include <gtest/gtest.h>

namespace board_test {
namespace {

using Extensions::MathUtils;

TEST(MathUtils, DirectionIsUnitLengthOrZero) {
    // The direction runs from the second point to the first: (3, 4, 0) has length 5, which gives
    // 3/5 and 4/5.
    EXPECT_EQ(MathUtils::GetDirection({3, 4, 0}, {0, 0, 0}, false), glm::vec3(0.6f, 0.8f, 0));
    // Flattened: only the horizontal part counts.
    const glm::vec3 flat = MathUtils::GetDirection({0, 5, 2}, {0, 0, 0}, true);
    // Dropping the height of 5 leaves (0, 0, 2), which becomes 1 along z; with the height kept, z
    // would be only about 0.37.
    EXPECT_NEAR(flat.z, 1.0f, 1e-6f);
    EXPECT_EQ(flat.y, 0.0f);
    // Once flattened, nothing is left of a vertical offset. Such a zero length must give a zero
    // vector, because dividing by it would give NaN.
    EXPECT_EQ(MathUtils::GetDirection({0, 5, 0}, {0, 0, 0}, true), glm::vec3(0));
    EXPECT_EQ(MathUtils::GetDirection({1, 1, 1}, {1, 1, 1}, false), glm::vec3(0));
}

TEST(MathUtils, LookAtTurnsForwardTowardTheTarget) {
    const glm::quat q = MathUtils::LookAt({5, 0, 0}, {0, 0, 0}, false);
    // Forward is +z, so looking from the origin at a target on +x must turn it onto x.
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
}

TEST(MathUtils, CircularPositionsLieOnACircleAroundTheStart) {
    EXPECT_TRUE(MathUtils::GetCircularPositions({0, 0, 0}, 0, 1, 3).empty());
    EXPECT_TRUE(MathUtils::GetCircularPositions({0, 0, 0}, 4, 1, -1).empty());
    const glm::vec3 start(1, 2, 3);
    // Arguments 4 and 2 give 4 * 2 = 8 points at distance 2 * 1.5 * 2 = 6, all at the start's
    // height.
    const auto points = MathUtils::GetCircularPositions(start, 4, 1.5f, 2);
    ASSERT_EQ(points.size(), 8u);
    for (const glm::vec3& p : points) {
        EXPECT_NEAR(glm::distance(p, start), 2 * 1.5f * 2, 1e-4f); // step * radius * 2
        EXPECT_NEAR(p.y, start.y, 1e-5f);
    }
    // Neighbouring points are 45 degrees apart.
    const glm::vec3 a = glm::normalize(points[0] - start), b = glm::normalize(points[1] - start);
    EXPECT_NEAR(glm::dot(a, b), std::cos(glm::radians(45.0f)), 1e-4f);
}

} // namespace
} // namespace board_test
