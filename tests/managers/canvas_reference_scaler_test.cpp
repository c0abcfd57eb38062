// The canvas's reference resolution follows the screen's aspect ratio.
#include "extension-library/Input/CanvasReferenceScaler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using Extensions::CanvasReferenceScaler;
using platform::CanvasScaler;

namespace {

class CanvasReferenceScalerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth = platform::Screen::width;
        savedHeight = platform::Screen::height;
    }
    void TearDown() override {
        platform::Screen::width = savedWidth;
        platform::Screen::height = savedHeight;
    }
    // A canvas object created on a screen of the given size.
    CanvasScaler& CanvasOn(int width, int height) {
        platform::Screen::width = width;
        platform::Screen::height = height;
        platform::GameObject& canvas = platform::GameObject::Create("Canvas");
        CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
        scaler.matchWidthOrHeight = 0.7f;
        canvas.AddComponent<CanvasReferenceScaler>();
        return scaler;
    }

    platform::Runtime runtime;
    int savedWidth = 0, savedHeight = 0;
};

} // namespace

TEST_F(CanvasReferenceScalerTest, ReferenceWidthFollowsTheAspectRatio) {
    struct Case {
        const char* name;
        int width, height;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"9 : 19.5", 4618, 10000, {1536, 2048}},
        {"square", 1000, 1000, {1536 / 0.4618f, 2048}},
        {"3 : 4", 1536, 2048, {1536 * 0.75f / 0.4618f, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasScaler& scaler = CanvasOn(c.width, c.height);
        EXPECT_NEAR(scaler.referenceResolution.x, c.expected.x, 1e-2f);
        EXPECT_FLOAT_EQ(scaler.referenceResolution.y, c.expected.y);
        // The defaults are copied onto the scaler as well.
        EXPECT_EQ(scaler.uiScaleMode, CanvasScaler::ScaleMode::ScaleWithScreenSize);
        EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, 0);
    }
}

TEST_F(CanvasReferenceScalerTest, AWiderScreenAlwaysGetsAWiderReference) {
    float previous = 0;
    for (int width = 400; width <= 2400; width += 250) {
        SCOPED_TRACE(width);
        const float x = CanvasOn(width, 1600).referenceResolution.x;
        EXPECT_GT(x, previous);
        previous = x;
    }
}

TEST_F(CanvasReferenceScalerTest, SceneValuesReplaceTheDefaults) {
    platform::Screen::width = 1000;
    platform::Screen::height = 1000;
    platform::Scene& scene = platform::Scene::Current();
    scene.BeginBuild(); // as the scene builder does: creation waits for the fields
    platform::GameObject& canvas = platform::GameObject::Create("Canvas");
    CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
    canvas.AddComponent<CanvasReferenceScaler>().Configure({1000, 1500}, 1,
                                                           CanvasScaler::ScaleMode::ConstantPixelSize);
    scene.EndBuild();

    EXPECT_NEAR(scaler.referenceResolution.x, 1000 / 0.4618f, 1e-2f);
    EXPECT_FLOAT_EQ(scaler.referenceResolution.y, 1500);
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, 1);
    EXPECT_EQ(scaler.uiScaleMode, CanvasScaler::ScaleMode::ConstantPixelSize);
}

TEST_F(CanvasReferenceScalerTest, WithoutACanvasScalerNothingHappens) {
    platform::GameObject& canvas = platform::GameObject::Create("Canvas");
    EXPECT_NO_FATAL_FAILURE(canvas.AddComponent<CanvasReferenceScaler>());
    EXPECT_EQ(canvas.GetComponent<CanvasScaler>(), nullptr);
}
