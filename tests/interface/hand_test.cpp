// The tutorial hand: following the finger, switching pictures, finding its canvas.
#include "Extensions/Hand.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A screen-space canvas of one unit per pixel on a 540 x 1170 screen, with the hand on it.
class HandTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {Screen::width, Screen::height};
        Screen::width = 540;
        Screen::height = 1170;
        canvas = &ui::CreateCanvas("Canvas", {540, 1170});
        RectTransform& group = ui::CreateRect(*canvas, "Group", ui::Place::Fill());
        RectTransform& handRect = ui::CreateRect(group, "Hand", ui::Place::Center({100, 100}, {0, -300}));
        hand = &handRect.gameObject().AddComponent<Hand>();
        pressed = &ui::CreateImage(handRect, "Pressed", ui::Place::Fill(), Color::White());
        released = &ui::CreateImage(handRect, "Released", ui::Place::Fill(), Color::White());
        hand->handSpriteRenderers = {pressed, released};
        runtime.Tick();
        start = Position();
    }
    void TearDown() override {
        Screen::width = saved_.x;
        Screen::height = saved_.y;
    }
    glm::vec2 Position() const { return glm::vec2(hand->transform().GetPosition()); }

    Runtime runtime;
    GameObject* canvas = nullptr;
    Hand* hand = nullptr;
    Image* pressed = nullptr;
    Image* released = nullptr;
    glm::vec2 start{0};
    glm::ivec2 saved_;
};

TEST_F(HandTest, FindsTheCanvasAboveItOnTheFirstFrame) {
    EXPECT_EQ(hand->parentCanvas.Get(), canvas->GetComponent<Canvas>());
}

TEST_F(HandTest, FollowsOnlyWhilePressedAndJumpsOnThePress) {
    // Moving without a press leaves the hand and the scene's pictures alone.
    Input::FeedPointerMove({100, 200});
    runtime.Tick();
    EXPECT_EQ(Position(), start);
    EXPECT_TRUE(pressed->enabled());
    EXPECT_TRUE(released->enabled());

    Input::FeedPointerDown({100, 200});
    runtime.Tick();
    EXPECT_EQ(Position(), glm::vec2(100, 200));
    EXPECT_TRUE(pressed->enabled());
    EXPECT_FALSE(released->enabled());

    Input::FeedPointerMove({150, 260});
    runtime.Tick();
    EXPECT_EQ(Position(), glm::vec2(150, 260));

    Input::FeedPointerUp({150, 260});
    runtime.Tick();
    EXPECT_FALSE(pressed->enabled());
    EXPECT_TRUE(released->enabled());

    // Released: it stays where the finger left it until the next press.
    Input::FeedPointerMove({400, 900});
    runtime.TickFrames(3);
    EXPECT_EQ(Position(), glm::vec2(150, 260));
    Input::FeedPointerDown({300, 500});
    runtime.Tick();
    EXPECT_EQ(Position(), glm::vec2(300, 500));
}

TEST_F(HandTest, PressAndReleaseInOneFrameShowsTheReleasedPicture) {
    Input::FeedPointerDown({200, 300});
    Input::FeedPointerUp({200, 300});
    runtime.Tick();
    EXPECT_FALSE(pressed->enabled());
    EXPECT_TRUE(released->enabled());
}

TEST_F(HandTest, AlwaysFollowTracksThePointerWithoutAPress) {
    hand->SetAlwaysFollow(true);
    Input::FeedPointerMove({120, 640});
    runtime.Tick();
    EXPECT_EQ(Position(), glm::vec2(120, 640));
    EXPECT_TRUE(pressed->enabled()); // pictures still wait for the first press
    EXPECT_TRUE(released->enabled());
}

TEST_F(HandTest, ScaledCanvasMapsTheFingerIntoItsRectangle) {
    // Half the reference width: one canvas unit is half a pixel, but world space is pixels.
    GameObject& scaled = ui::CreateCanvas("Scaled", {1080, 2340});
    RectTransform& rect = ui::CreateRect(scaled, "Hand", ui::Place::Center({100, 100}));
    Hand& other = rect.gameObject().AddComponent<Hand>();
    runtime.Tick();
    Input::FeedPointerDown({54, 117});
    runtime.Tick();
    EXPECT_EQ(glm::vec2(other.transform().GetPosition()), glm::vec2(54, 117));
    EXPECT_EQ(other.parentCanvas.Get(), scaled.GetComponent<Canvas>());
}

TEST_F(HandTest, AGivenCanvasThatIsGoneIsNotReplacedAndTheHandStays) {
    GameObject& other = ui::CreateCanvas("Other", {540, 1170});
    RectTransform& rect = ui::CreateRect(*canvas, "Second", ui::Place::Center({100, 100}));
    Hand& second = rect.gameObject().AddComponent<Hand>();
    second.parentCanvas = other.GetComponent<Canvas>();
    Destroy(&other);
    runtime.Tick(); // first frame: a given canvas is not looked for, even when it is gone
    EXPECT_EQ(second.parentCanvas.Get(), nullptr);
    const glm::vec3 before = second.transform().GetPosition();
    Input::FeedPointerDown({10, 20});
    runtime.Tick();
    EXPECT_EQ(second.transform().GetPosition(), before);
}

} // namespace
