/*
 * Checks how a canvas turns screen pixels into canvas units, first as plain arithmetic and then in
 * a running scene. The arithmetic tests call ScaleFor on a scaler of their own and need neither a
 * Runtime nor a screen. The scene tests set the static screen size, tick, and measure rectangles
 * in pixels. The fixture restores that size afterwards so that it doesn't leak into other tests.
 */
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiBuilder.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// One row of the table below. The match weight runs from 0 for width to 1 for height, and the name
// is printed when a row fails.
struct ScaleCase {
    const char* name;
    glm::vec2 screen;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float expected;
};

class ScreenSize : public ::testing::Test {
protected:
    // Only saves the size. Each test sets its own before it creates the Runtime and the canvas.
    void SetUp() override { saved_ = {Screen::width, Screen::height}; }
    void TearDown() override {
        Screen::width = saved_.x;
        Screen::height = saved_.y;
    }
    glm::ivec2 saved_;
};

} // namespace

TEST(CanvasScaler, ReferenceResolutionMathAtSeveralAspectRatios) {
    using Mode = CanvasScaler::ScreenMatchMode;
    // On the tall phone the width ratio is about 0.703 and the height ratio about 1.143. Halfway
    // gives their geometric mean, about 0.896, where the average would be 0.923. That is why a
    // screen twice as wide and half as tall scales by exactly 1. Expand takes the smaller ratio
    // and Shrink the larger, whatever the match weight.
    const ScaleCase cases[] = {
        {"same as reference", {1536, 2048}, Mode::MatchWidthOrHeight, 0, 1.0f},
        {"tall phone, match width", {1080, 2340}, Mode::MatchWidthOrHeight, 0, 1080.0f / 1536.0f},
        {"tall phone, match height", {1080, 2340}, Mode::MatchWidthOrHeight, 1, 2340.0f / 2048.0f},
        // Halfway is the geometric mean of the two ratios, not their average.
        {"tall phone, halfway",
         {1080, 2340},
         Mode::MatchWidthOrHeight,
         0.5f,
         std::sqrt((1080.0f / 1536.0f) * (2340.0f / 2048.0f))},
        {"square screen, match width", {1000, 1000}, Mode::MatchWidthOrHeight, 0, 1000.0f / 1536.0f},
        {"landscape tablet, match height", {2048, 1536}, Mode::MatchWidthOrHeight, 1, 0.75f},
        {"twice as wide, half as tall, halfway", {3072, 1024}, Mode::MatchWidthOrHeight, 0.5f, 1.0f},
        {"match weight above 1 counts as 1", {1080, 2340}, Mode::MatchWidthOrHeight, 3, 2340.0f / 2048.0f},
        {"expand fits the whole reference", {1080, 2340}, Mode::Expand, 0, 1080.0f / 1536.0f},
        {"shrink fills the screen", {1080, 2340}, Mode::Shrink, 0, 2340.0f / 2048.0f},
    };
    for (const ScaleCase& c : cases) {
        CanvasScaler scaler;
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1536, 2048};
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.expected, 1e-5f) << c.name;
    }
}

// The scale mode is left at its default here, so this also pins down that a new scaler uses its
// constant factor.
TEST(CanvasScaler, ConstantPixelSizeIgnoresTheScreen) {
    CanvasScaler scaler;
    scaler.scaleFactor = 2;
    EXPECT_FLOAT_EQ(scaler.ScaleFor({640, 480}), 2.0f);
    EXPECT_FLOAT_EQ(scaler.ScaleFor({1080, 2340}), 2.0f);
}

// A zero reference width would mean a division by zero, and a zero screen would give a scale of 0
// that nothing could be divided by. Both fall back to 1.
TEST(CanvasScaler, DegenerateSettingsScaleByOne) {
    CanvasScaler scaler;
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {0, 2048};
    EXPECT_FLOAT_EQ(scaler.ScaleFor({1080, 2340}), 1.0f);
    scaler.referenceResolution = {1536, 2048};
    EXPECT_FLOAT_EQ(scaler.ScaleFor({0, 0}), 1.0f);
}

TEST_F(ScreenSize, CanvasCoversTheScreenInReferenceUnits) {
    Screen::width = 1080;
    Screen::height = 2340;
    Runtime runtime;
    GameObject& canvasObject = ui::CreateCanvas("Canvas");
    Canvas& canvas = *canvasObject.GetComponent<Canvas>();
    RectTransform& corner =
        ui::CreateRect(canvasObject, "Corner", ui::Place::At(ui::Anchor::TopRight, {100, 100}, {-20, -20}));
    runtime.Tick();

    const float scale = 1080.0f / 1536.0f;
    EXPECT_NEAR(canvas.scaleFactor(), scale, 1e-6f);
    // The canvas is 1536 units wide on every screen; its height follows the aspect ratio.
    EXPECT_NEAR(canvas.rectTransform()->rect().width, 1536.0f, 1e-3f);
    // The height in units is 2340 / 0.703, which is 3328 and not the 2048 of the reference,
    // because the width alone decides the scale.
    EXPECT_NEAR(canvas.rectTransform()->rect().height, 2340.0f / scale, 1e-2f);
    // A 100-unit square 20 units in from the top right corner, in screen pixels.
    const Rect r = corner.WorldRect();
    // The 20-unit inset becomes about 14 pixels and the 100-unit side about 70. Y grows upwards,
    // so yMax is the top edge.
    EXPECT_NEAR(r.xMax(), 1080.0f - 20 * scale, 1e-3f);
    EXPECT_NEAR(r.yMax(), 2340.0f - 20 * scale, 1e-3f);
    EXPECT_NEAR(r.width, 100 * scale, 1e-3f);
    EXPECT_NEAR(r.height, 100 * scale, 1e-3f);
}

// The same canvas is kept through the resize. One tick must be enough to refresh both its scale
// and the rectangles below it, without creating anything again.
TEST_F(ScreenSize, CanvasFollowsAScreenResize) {
    Screen::width = 540;
    Screen::height = 1170;
    Runtime runtime;
    GameObject& canvasObject = ui::CreateCanvas("Canvas");
    RectTransform& full = ui::CreateRect(canvasObject, "Full", ui::Place::Fill());
    runtime.Tick();
    EXPECT_NEAR(full.WorldRect().width, 540.0f, 1e-3f);
    Screen::width = 1170;
    Screen::height = 540;
    runtime.Tick();
    EXPECT_NEAR(full.WorldRect().width, 1170.0f, 1e-3f);
    EXPECT_NEAR(full.WorldRect().height, 540.0f, 1e-3f);
}
