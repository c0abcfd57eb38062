// Transforms: local and world pose, the Euler convention and parent changes.
#include "platform/core/GameObject.h"
#include "platform/core/MathConventions.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

namespace {

using platform::GameObject;
using platform::Runtime;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    // 90 degrees about Y turns +Z (forward) onto +X (right), as on the design platform.
    ExpectNear(platform::QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // 90 about X tips forward down: +Z goes to -Y.
    ExpectNear(platform::QuatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // Z first, then X, then Y: the same as composing the three single turns in that order.
    const glm::quat zxy = platform::QuatFromEuler({30, 40, 50});
    const glm::quat manual = platform::QuatFromEuler({0, 40, 0}) * platform::QuatFromEuler({30, 0, 0}) *
                             platform::QuatFromEuler({0, 0, 50});
    EXPECT_NEAR(glm::abs(glm::dot(zxy, manual)), 1.0f, 1e-6f);
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
    Runtime runtime;
    GameObject& go = GameObject::Create("g");
    go.transform().SetLocalEulerAngles({-30, 400, 10});
    ExpectNear(go.transform().GetLocalEulerAngles(), {330, 40, 10});
}

TEST(Transform, SetParentKeepsOrResetsTheWorldPose) {
    Runtime runtime;
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale(glm::vec3(2));

    GameObject& kept = GameObject::Create("kept");
    kept.transform().SetPosition({1, 2, 3});
    kept.transform().SetParent(&parent.transform(), true);
    ExpectNear(kept.transform().GetPosition(), {1, 2, 3});
    ExpectNear(kept.transform().GetLossyScale(), glm::vec3(1));
    ExpectNear(kept.transform().GetEulerAngles(), {0, 0, 0});

    GameObject& moved = GameObject::Create("moved");
    moved.transform().SetLocalPosition({1, 0, 0});
    moved.transform().SetParent(&parent.transform(), false);
    EXPECT_EQ(moved.transform().GetLocalPosition(), glm::vec3(1, 0, 0));
    // Local +X of a parent turned 90 degrees about Y points to world -Z, scaled by 2.
    ExpectNear(moved.transform().GetPosition(), {10, 0, -2});

    moved.transform().SetParent(nullptr, true);
    ExpectNear(moved.transform().GetPosition(), {10, 0, -2});
    EXPECT_EQ(parent.transform().GetChildCount(), 1);
}

TEST(Transform, SetParentRefusesACycle) {
    Runtime runtime;
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    b.transform().SetParent(&a.transform());
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().GetParent(), nullptr);
    EXPECT_EQ(b.transform().GetParent(), &a.transform());
}

} // namespace
