// Transforms: local and world pose, the Euler convention and parent changes.
#include "platform/core/GameObject.h"
#include "platform/core/MathConventions.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::GameObject;
using platform::Runtime;
using platform::Transform;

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

// A world rotation read once is kept: every change above must reach it, and the kept value is
// the very value the product of the local rotations gives.
TEST(Transform, WorldRotationFollowsEveryChangeAbove) {
    Runtime runtime;
    struct Case {
        const char* name;
        void (*change)(Transform& top, Transform& middle);
    };
    const Case cases[] = {
        {"local rotation",
         [](Transform& top, Transform&) { top.SetLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 0, 1))); }},
        {"local euler",
         [](Transform& top, Transform&) {
             top.SetLocalEulerAngles({10, 20, 30});
         }},
        {"world rotation",
         [](Transform&, Transform& middle) { middle.SetRotation(glm::angleAxis(1.1f, glm::vec3(1, 0, 0))); }},
        {"world euler",
         [](Transform& top, Transform&) {
             top.SetEulerAngles({0, 90, 0});
         }},
        {"new parent",
         [](Transform&, Transform& middle) {
             Transform& other = GameObject::Create("other").transform();
             other.SetLocalEulerAngles({45, 0, 0});
             middle.SetParent(&other, false);
         }},
        {"parent dropped", [](Transform&, Transform& middle) { middle.SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.ResetScene();
        Transform& top = GameObject::Create("top").transform();
        Transform& middle = GameObject::Create("middle").transform();
        Transform& leaf = GameObject::Create("leaf").transform();
        top.SetLocalEulerAngles({0, 30, 0});
        middle.SetLocalEulerAngles({15, 0, 0});
        leaf.SetLocalEulerAngles({0, 0, 25});
        middle.SetParent(&top, false);
        leaf.SetParent(&middle, false);
        (void)leaf.GetRotation(); // kept from here
        (void)middle.GetRotation();
        c.change(top, middle);
        // What nothing kept would give: the local rotations multiplied from the leaf up.
        glm::quat product = leaf.GetLocalRotation();
        for (const Transform* t = leaf.GetParent(); t; t = t->GetParent())
            product = t->GetLocalRotation() * product;
        const glm::quat fresh = glm::normalize(product);
        const glm::quat kept = leaf.GetRotation();
        EXPECT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0)
            << kept.w << " " << kept.x << " " << kept.y << " " << kept.z << " against " << fresh.w << " "
            << fresh.x << " " << fresh.y << " " << fresh.z;
    }
}

} // namespace
