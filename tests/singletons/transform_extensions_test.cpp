// TransformExtensions: show and hide, safe forms, and the transform setters.
#include "extension-library/Singletons/TransformExtensions.h"

#include "platform/core/Log.h"
#include "platform/core/MathConventions.h"
#include "platform/core/Runtime.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

namespace TE = Extensions::TransformExtensions;
using platform::GameObject;
using platform::Runtime;
using TE::OptFloat;

class Part : public platform::Behaviour<Part> {};

// The tolerance is on the length of the difference vector, not on each component. Angles are
// compared as plain numbers with no wrap at 360, so 359.99 against 0 fails.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << actual.x << ", " << actual.y << ", " << actual.z;
}

// An object under a turned, scaled parent, so that local and world values differ.
class TransformExtensionsTest : public ::testing::Test {
protected:
    // The parent is moved, turned and scaled, so a setter that wrote the wrong space would give a
    // different reading. The child's local values are written after the parent is set, so they
    // hold whatever the parenting did to them.
    void SetUp() override {
        parent.transform().SetPosition({5, -1, 2});
        parent.transform().SetEulerAngles({10, 30, 0});
        parent.transform().SetLocalScale({2, 2, 2});
        go.transform().SetParent(&parent.transform(), false);
        go.transform().SetLocalPosition({1, 2, 3});
        go.transform().SetLocalEulerAngles({20, 40, 60});
        go.transform().SetLocalScale({1, 3, 5});
    }
    // Declaration order matters: the Runtime must exist before the objects are created, and go
    // must exist before part is added to it. These members are built before SetUp runs, which
    // relies on them.
    Runtime runtime;
    GameObject& parent = GameObject::Create("parent");
    GameObject& go = GameObject::Create("go");
    Part& part = go.AddComponent<Part>();
};

// One optional-float setter and the getter of the space it writes.
struct OptionalSetter {
    const char* name;
    std::function<void(GameObject&, OptFloat, OptFloat, OptFloat)> set;
    std::function<void(Part&, OptFloat, OptFloat, OptFloat)> setOnComponent;
    std::function<glm::vec3(const platform::Transform&)> get;
};

// Lambdas wrap the setters because their names are overloaded for objects, components and vectors,
// so a bare name would not pick one. The SetScale entry reads back the local scale, as that is
// what it writes.
std::vector<OptionalSetter> OptionalSetters() {
    using T = platform::Transform;
    return {
        {"SetLocalPosition",
         [](GameObject& g, OptFloat x, OptFloat y, OptFloat z) { TE::SetLocalPosition(g, x, y, z); },
         [](Part& c, OptFloat x, OptFloat y, OptFloat z) { TE::SetLocalPosition(c, x, y, z); },
         [](const T& t) { return t.GetLocalPosition(); }},
        {"SetPosition",
         [](GameObject& g, OptFloat x, OptFloat y, OptFloat z) { TE::SetPosition(g, x, y, z); },
         [](Part& c, OptFloat x, OptFloat y, OptFloat z) { TE::SetPosition(c, x, y, z); },
         [](const T& t) { return t.GetPosition(); }},
        {"SetEulerAngles",
         [](GameObject& g, OptFloat x, OptFloat y, OptFloat z) { TE::SetEulerAngles(g, x, y, z); },
         [](Part& c, OptFloat x, OptFloat y, OptFloat z) { TE::SetEulerAngles(c, x, y, z); },
         [](const T& t) { return t.GetEulerAngles(); }},
        {"SetLocalEulerAngles",
         [](GameObject& g, OptFloat x, OptFloat y, OptFloat z) { TE::SetLocalEulerAngles(g, x, y, z); },
         [](Part& c, OptFloat x, OptFloat y, OptFloat z) { TE::SetLocalEulerAngles(c, x, y, z); },
         [](const T& t) { return t.GetLocalEulerAngles(); }},
        {"SetScale", [](GameObject& g, OptFloat x, OptFloat y, OptFloat z) { TE::SetScale(g, x, y, z); },
         [](Part& c, OptFloat x, OptFloat y, OptFloat z) { TE::SetScale(c, x, y, z); },
         [](const T& t) { return t.GetLocalScale(); }},
    };
}

// Holds local values and compares them with exact equality. A setter that read an angle and wrote
// it back unchanged would go through a conversion, and even a last-bit difference in the
// quaternion would show.
struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    bool operator==(const Pose&) const = default;
};
Pose PoseOf(const platform::Transform& t) {
    return {t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale()};
}

TEST_F(TransformExtensionsTest, TransformExtensionsWithNothingGivenLeaveTheTransformExactlyAsItWas) {
    for (const auto& s : OptionalSetters()) {
        SCOPED_TRACE(s.name);
        const Pose before = PoseOf(go.transform());
        s.set(go, {}, {}, {});
        s.setOnComponent(part, {}, {}, {});
        EXPECT_TRUE(PoseOf(go.transform()) == before);
    }
}

TEST_F(TransformExtensionsTest, TransformExtensionsWithOnlyYGivenChangeOnlyY) {
    for (const auto& s : OptionalSetters()) {
        SCOPED_TRACE(s.name);
        // Read again for each setter, because the object carries over what the previous entries
        // wrote. The component form then writes 35 rather than 25, so it fails if it does nothing.
        const glm::vec3 before = s.get(go.transform());
        s.set(go, {}, 25.0f, {});
        ExpectNear(s.get(go.transform()), {before.x, 25.0f, before.z});
        s.setOnComponent(part, {}, 35.0f, {});
        ExpectNear(s.get(go.transform()), {before.x, 35.0f, before.z});
    }
}

TEST_F(TransformExtensionsTest, TransformExtensionsWithAllGivenSetAllThree) {
    for (const auto& s : OptionalSetters()) {
        SCOPED_TRACE(s.name);
        // The three values differ, so swapped axes would show.
        s.set(go, 11.0f, 12.0f, 13.0f);
        ExpectNear(s.get(go.transform()), {11, 12, 13});
    }
}

TEST_F(TransformExtensionsTest, TransformExtensionsVectorAndQuaternionFormsSetTheirSpace) {
    TE::SetPosition(part, glm::vec3(7, 8, 9));
    ExpectNear(go.transform().GetPosition(), {7, 8, 9});
    TE::SetLocalPosition(go, glm::vec3(1, 1, 1));
    EXPECT_EQ(go.transform().GetLocalPosition(), glm::vec3(1, 1, 1));
    TE::SetScale(part, glm::vec3(4, 5, 6));
    EXPECT_EQ(go.transform().GetLocalScale(), glm::vec3(4, 5, 6));

    const glm::quat q = platform::QuatFromEuler({0, 90, 0});
    TE::SetRotation(go, q);
    // q and -q are the same rotation, so the sign of the dot product is dropped. The dot is the
    // cosine of half the angle between the two: 1e-5 short of 1 allows about 0.5 degrees.
    EXPECT_NEAR(glm::abs(glm::dot(go.transform().GetRotation(), q)), 1.0f, 1e-5f);
    TE::SetRotation(part, glm::vec3(0, 45, 0));
    ExpectNear(go.transform().GetEulerAngles(), {0, 45, 0});
    TE::SetLocalRotation(go, glm::vec3(30, 0, 0));
    EXPECT_NEAR(glm::abs(glm::dot(go.transform().GetLocalRotation(), platform::QuatFromEuler({30, 0, 0}))),
                1.0f, 1e-6f);
    TE::SetLocalRotation(part, q);
    EXPECT_NEAR(glm::abs(glm::dot(go.transform().GetLocalRotation(), q)), 1.0f, 1e-6f);
    TE::SetEulerAngles(go, glm::vec3(0, 0, 90));
    ExpectNear(go.transform().GetEulerAngles(), {0, 0, 90});
    TE::SetLocalEulerAngles(part, glm::vec3(0, 10, 0));
    ExpectNear(go.transform().GetLocalEulerAngles(), {0, 10, 0});
}

TEST_F(TransformExtensionsTest, TransformExtensionsShowAndHideActOnTheObject) {
    // Each call flips the state the previous one left, so a call that did nothing would fail its
    // own check.
    TE::Hide(go);
    EXPECT_FALSE(go.activeSelf());
    TE::Show(part);
    EXPECT_TRUE(go.activeSelf());
    TE::Hide(part);
    EXPECT_FALSE(go.activeSelf());
    TE::SafeShow(&go);
    EXPECT_TRUE(go.activeSelf());
    TE::SafeHide(&part);
    EXPECT_FALSE(go.activeSelf());
    TE::SafeShow(platform::Ref<platform::Component>(&part));
    EXPECT_TRUE(go.activeSelf());
}

TEST_F(TransformExtensionsTest, TransformExtensionsSafeFormsIgnoreDestroyedAndNullSilently) {
    platform::ScopedLogCapture log;
    // The cast picks the overload, since a bare nullptr could match more than one pointer form.
    TE::SafeHide(static_cast<GameObject*>(nullptr));
    TE::SafeShow(static_cast<platform::Component*>(nullptr));

    // A destroyed component on a live object: the object is left alone.
    platform::Destroy(&part);
    TE::SafeHide(&part);
    EXPECT_TRUE(go.activeSelf());

    // A destroyed object, within the frame (raw pointer) and after its memory is gone (handle).
    platform::Ref<GameObject> handle = &go;
    platform::Destroy(&go);
    // go is destroyed but not freed until the Tick, so the raw pointer and the read of activeSelf
    // are still valid here. Afterwards the reference dangles, which is why the last calls use the
    // handle and just the log is checked.
    TE::SafeHide(&go);
    EXPECT_TRUE(go.activeSelf());
    runtime.Tick();
    TE::SafeHide(handle);
    TE::SafeShow(handle);
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
