#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiBuilder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// One pixel per canvas unit on a 540 x 1170 screen.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {Screen::width, Screen::height};
        Screen::width = 540;
        Screen::height = 1170;
        canvas = &ui::CreateCanvas("Canvas", {540, 1170});
    }
    void TearDown() override {
        Screen::width = saved_.x;
        Screen::height = saved_.y;
    }
    void Tap(glm::vec2 p) {
        Input::FeedPointerDown(p);
        runtime.Tick();
        Input::FeedPointerUp(p);
        runtime.Tick();
    }

    Runtime runtime;
    GameObject* canvas = nullptr;
    glm::ivec2 saved_;
};

} // namespace

TEST_F(Widgets, ButtonClicksOnReleaseOverIt) {
    Button& button = ui::CreateButton(*canvas, "Play", ui::Place::Center({200, 100}), "PLAY");
    int clicks = 0;
    button.onClick.AddSceneListener([&] { ++clicks; });
    runtime.Tick();
    Tap({270, 585});
    EXPECT_EQ(clicks, 1);
    // Pressed, dragged off and released elsewhere: no click.
    Input::FeedPointerDown({270, 585});
    runtime.Tick();
    Input::FeedPointerMove({270, 900});
    runtime.Tick();
    Input::FeedPointerUp({270, 900});
    runtime.Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ButtonLooksPressedWhileHeldAndDisabledWhenNotInteractable) {
    Button& button = ui::CreateButton(*canvas, "Play", ui::Place::Center({200, 100}), "PLAY");
    runtime.Tick();
    EXPECT_FLOAT_EQ(button.Look().scale, 1.0f);
    Input::FeedPointerDown({270, 585});
    runtime.TickFrames(30);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_NEAR(button.Look().scale, button.pressedScale, 1e-3f);
    EXPECT_LT(button.Look().graphicTint.r, 1.0f);
    // Sliding off releases the pressed look, sliding back brings it again.
    Input::FeedPointerMove({270, 1000});
    runtime.TickFrames(30);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_NEAR(button.Look().scale, 1.0f, 1e-3f);
    Input::FeedPointerMove({270, 585});
    runtime.Tick();
    EXPECT_TRUE(button.IsPressed());
    Input::FeedPointerUp({270, 585});
    runtime.TickFrames(30);
    EXPECT_NEAR(button.Look().scale, 1.0f, 1e-3f);

    button.interactable = false;
    runtime.TickFrames(30);
    EXPECT_NEAR(button.Look().alpha, button.disabledAlpha, 1e-3f);
    EXPECT_NEAR(button.Look().saturation, button.disabledSaturation, 1e-3f);
}

TEST_F(Widgets, NonInteractableButtonIgnoresTapsButStillBlocksThem) {
    Image& behind = ui::CreatePanel(*canvas, "Behind", ui::Place::Fill());
    Button& behindButton = behind.gameObject().AddComponent<Button>();
    Button& button = ui::CreateButton(*canvas, "Buy", ui::Place::Center({200, 100}), "BUY");
    int clicks = 0, behindClicks = 0;
    button.onClick.AddSceneListener([&] { ++clicks; });
    behindButton.onClick.AddSceneListener([&] { ++behindClicks; });
    button.interactable = false;
    runtime.Tick();
    Tap({270, 585});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindClicks, 0);
    button.Press();
    EXPECT_EQ(clicks, 0);
    button.interactable = true;
    button.Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ButtonBackgroundIsItsTargetGraphicsSprite) {
    Button& button = ui::CreateButton(*canvas, "Row", ui::Place::Center({200, 100}), "ROW", {.shine = false});
    ASSERT_NE(button.image(), nullptr);
    // Swapping the background's sprite (a "cannot afford" look) changes what is drawn.
    button.image()->sprite =
        std::make_shared<Sprite>(Sprite{.name = "CantUpgrade", .shape = SpriteShape::Circle});
    runtime.Tick();
    int circles = 0;
    for (const UiItem& item : DrawList::Frame().ui)
        circles += item.kind == UiItem::Kind::Quad && item.quad.shape == SpriteShape::Circle ? 1 : 0;
    EXPECT_EQ(circles, 1);
    ASSERT_NE(ui::ButtonLabel(button), nullptr);
    EXPECT_EQ(ui::ButtonLabel(button)->text, "ROW");
}

TEST_F(Widgets, SliderValueIsClampedRoundedAndNotifiedOnlyOnChange) {
    Slider& slider = ui::CreateSlider(*canvas, "Speed", ui::Place::Center({400, 60}), 0, 4, 1);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider.SetValue(1); // unchanged: no notification
    slider.SetValue(2.5f);
    slider.SetValue(9);  // clamped to 4
    slider.SetValue(-3); // clamped to 0
    slider.SetValue(std::nanf(""));
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 4, 0}));
    slider.wholeNumbers = true;
    slider.SetValue(2.4f);
    EXPECT_EQ(slider.value(), 2);
    slider.SetValueWithoutNotify(3);
    EXPECT_EQ(slider.value(), 3);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Widgets, DraggingTheSliderSetsItsValueAcrossTheSlideArea) {
    Slider& slider = ui::CreateSlider(*canvas, "Speed", ui::Place::Center({400, 60}), 0, 2, 1);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    runtime.Tick();
    // The slide area is the slider inset by the track's radius (0.36 * 60 / 2 = 10.8) on each side.
    const float left = 70 + 10.8f, width = 400 - 21.6f;
    Input::FeedPointerDown({left + width * 0.25f, 585});
    runtime.Tick();
    EXPECT_NEAR(slider.value(), 0.5f, 1e-3f);
    Input::FeedPointerMove({left + width, 600});
    runtime.Tick();
    EXPECT_NEAR(slider.value(), 2.0f, 1e-3f);
    Input::FeedPointerMove({1000, 600}); // beyond the end: stays at the maximum, no new event
    runtime.Tick();
    Input::FeedPointerUp({1000, 600});
    runtime.Tick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1], 2.0f, 1e-3f);
    // The handle sits on the value, the fill reaches it.
    EXPECT_EQ(slider.handleRect->anchorMin.x, 1.0f);
    EXPECT_EQ(slider.fillRect->anchorMax.x, 1.0f);

    slider.interactable = false;
    Input::FeedPointerDown({left, 585});
    runtime.Tick();
    Input::FeedPointerUp({left, 585});
    runtime.Tick();
    EXPECT_NEAR(slider.value(), 2.0f, 1e-3f);
}
