// Camera projection and ray casts: what the renderer draws at a pixel is what a tap there hits,
// for any window size and aspect ratio.
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using platform::GameObject;

struct ScreenSize {
    int width, height;
};
const ScreenSize kSizes[] = {{540, 1170}, {1080, 2340}, {1170, 540}, {800, 800}, {320, 480}, {1920, 1080}};

class ScreenFixture : public ::testing::Test {
protected:
    void SetScreen(ScreenSize s) {
        platform::Screen::width = s.width;
        platform::Screen::height = s.height;
    }
    void TearDown() override { SetScreen({540, 1170}); }
    platform::Runtime runtime;
};

platform::Camera& MakeCamera(glm::vec3 position, glm::vec3 euler, float fov) {
    GameObject& o = GameObject::Create("Camera");
    o.tag = "MainCamera";
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    auto& camera = o.AddComponent<platform::Camera>();
    camera.fieldOfView = fov;
    return camera;
}

GameObject& MakeBox(const std::string& name, glm::vec3 position, glm::vec3 euler, glm::vec3 scale) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    o.transform().SetLocalScale(scale);
    o.AddComponent<platform::BoxCollider>();
    return o;
}

// The point of the screen the renderer draws a world point at: projection * view, as GL does.
glm::vec2 RenderedAt(const platform::Camera& camera, glm::vec3 world) {
    const glm::vec4 clip = camera.ProjectionMatrix() * camera.ViewMatrix() * glm::vec4(world, 1);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * static_cast<float>(platform::Screen::width),
            (ndc.y + 1) * 0.5f * static_cast<float>(platform::Screen::height)};
}

const char* HitName(glm::vec2 screenPoint) {
    platform::RaycastHit hit;
    const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(glm::vec3(screenPoint, 0));
    if (!platform::Physics::Raycast(ray, hit)) return "";
    return hit.transform->gameObject().name().c_str();
}

} // namespace

TEST_F(ScreenFixture, CameraDrawsPointsWhereWorldToScreenPointSays) {
    const platform::Camera& camera = MakeCamera({1, 2, -8}, {10, -15, 5}, 50);
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-3, 4, 1}, {0.2f, 0.1f, -4}};
    for (ScreenSize size : kSizes) {
        SetScreen(size);
        for (const glm::vec3& p : points) {
            const glm::vec3 expected = camera.WorldToScreenPoint(p);
            const glm::vec2 drawn = RenderedAt(camera, p);
            EXPECT_NEAR(drawn.x, expected.x, 1e-2f) << size.width << "x" << size.height;
            EXPECT_NEAR(drawn.y, expected.y, 1e-2f) << size.width << "x" << size.height;
            // And the ray back through that pixel passes through the point.
            const platform::Ray ray = camera.ScreenPointToRay(expected);
            const glm::vec3 along = ray.GetPoint(glm::length(p - ray.origin));
            EXPECT_NEAR(glm::length(along - p), 0.0f, 1e-3f);
        }
    }
}

TEST_F(ScreenFixture, CameraLooksAlongItsForwardWithPlusXToTheRight) {
    const platform::Camera& camera = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
    const glm::vec3 ahead = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(ahead.x, 270, 1e-3f);
    EXPECT_NEAR(ahead.y, 585, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 0}).x, ahead.x);
    EXPECT_GT(camera.WorldToScreenPoint({0, 1, 0}).y, ahead.y);
    // A point in front of the camera lies inside GL's depth range.
    const glm::vec4 clip = camera.ProjectionMatrix() * camera.ViewMatrix() * glm::vec4(0, 0, 0, 1);
    EXPECT_GT(clip.w, 0);
    EXPECT_LT(std::abs(clip.z / clip.w), 1.0f);
}

TEST_F(ScreenFixture, TapsHitTheBoxDrawnUnderThemAtEverySize) {
    MakeCamera({0.5f, 1, -12}, {5, -3, 0}, 55);
    MakeBox("near", {-1.5f, 1.5f, 0}, {0, 30, 0}, {1, 1, 1});
    MakeBox("tilted", {1.6f, -1.2f, 1}, {25, 40, 10}, {1.2f, 0.8f, 1});
    MakeBox("far", {0.2f, -3.5f, 6}, {0, 0, 45}, {2, 1, 1});
    GameObject& parent = MakeBox("parent", {-1.8f, -3, 2}, {0, 0, 0}, {0.7f, 0.7f, 0.7f});
    GameObject& child = MakeBox("child", {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({2.5f, 5, 0});

    for (ScreenSize size : kSizes) {
        SetScreen(size);
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const platform::Camera& camera = *platform::Camera::main();
        for (const char* name : {"near", "tilted", "far", "parent", "child"}) {
            const platform::Transform& t = runtime.scene().Find(name)->transform();
            // The centre of the box and points near its silhouette: each corner pulled 10% towards
            // the centre is inside what is drawn; pushed 10% out it is not on this box.
            const glm::vec2 centre = RenderedAt(camera, t.GetPosition());
            EXPECT_STREQ(HitName(centre), name);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                      (corner & 4) ? 0.5f : -0.5f);
                const glm::vec2 at = RenderedAt(camera, t.TransformPoint(local));
                const glm::vec2 inside = centre + (at - centre) * 0.9f;
                // Silhouette corners only: a corner hidden behind the box's own front lies inside it.
                const glm::vec2 outside = centre + (at - centre) * 1.1f;
                if (std::string(HitName(outside)) == name) continue; // not on the silhouette
                EXPECT_STREQ(HitName(inside), name) << "corner " << corner;
            }
        }
        // Between the boxes the ray meets nothing.
        EXPECT_STREQ(HitName({2, 2}), "");
        EXPECT_STREQ(HitName({static_cast<float>(size.width) - 2, static_cast<float>(size.height) - 2}), "");
    }
}

TEST_F(ScreenFixture, TapsAtThePointerReachTheRayCastThroughInput) {
    SetScreen({1080, 2340});
    MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
    MakeBox("target", {1, 2, 0}, {0, 0, 0}, {1, 1, 1});
    const glm::vec3 p = platform::Camera::main()->WorldToScreenPoint({1, 2, 0});
    platform::Input::FeedPointerDown(glm::vec2(p));
    EXPECT_STREQ(HitName(glm::vec2(platform::Input::mousePosition())), "target");
}
