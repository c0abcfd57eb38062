// The world point under a screen position on a plane: in front, off centre, behind the camera,
// parallel to the ray and with a degenerate normal.
#include "extension-library/EngineExtensions/CameraExtensions.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using Extensions::CameraExtensions::GetWorldPositionOnPlane;

namespace {

class CameraExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Screen::width = 540;
        platform::Screen::height = 1170;
        auto& go = platform::GameObject::Create("camera");
        go.transform().SetPosition({0, 0, -10});
        camera_ = &go.AddComponent<platform::Camera>();
    }
    glm::vec3 Centre() const { return {270, 585, 0}; }

    platform::Runtime runtime_;
    platform::Camera* camera_ = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

} // namespace

TEST_F(CameraExtensionsTest, PointOnAPlaneOfConstantZ) {
    ExpectNear(GetWorldPositionOnPlane(*camera_, Centre(), 5), {0, 0, 5});
    // Off centre the point lies on the camera's ray, on the plane.
    const glm::vec3 screen{400, 900, 0};
    const glm::vec3 p = GetWorldPositionOnPlane(*camera_, screen, 2);
    EXPECT_NEAR(p.z, 2, 1e-4);
    const platform::Ray ray = camera_->ScreenPointToRay(screen);
    ExpectNear(p, ray.GetPoint(glm::length(p - ray.origin)));
}

TEST_F(CameraExtensionsTest, PlaneBehindTheCameraGivesAPointBehindIt) {
    ExpectNear(GetWorldPositionOnPlane(*camera_, Centre(), -20), {0, 0, -20});
}

TEST_F(CameraExtensionsTest, TiltedPlaneThroughAPointAndUnnormalisedNormal) {
    // The plane y = 3 seen along the ray (0, 0, 1) from (0, 0, -10) is parallel: the origin comes back.
    ExpectNear(GetWorldPositionOnPlane(*camera_, Centre(), {0, 7, 0}, {0, 3, 0}), {0, 0, -10});
    // A plane x + z = 4 meets the centre ray at z = 4.
    ExpectNear(GetWorldPositionOnPlane(*camera_, Centre(), {2, 0, 2}, {4, 0, 0}), {0, 0, 4});
}

TEST_F(CameraExtensionsTest, DegenerateNormalGivesTheRayOrigin) {
    ExpectNear(GetWorldPositionOnPlane(*camera_, Centre(), {0, 0, 0.000005f}, {0, 0, 5}), {0, 0, -10});
    ExpectNear(GetWorldPositionOnPlane(*camera_, Centre(), {0, 0, 0}, {0, 0, 5}), {0, 0, -10});
}
