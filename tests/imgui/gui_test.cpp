#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/imgui/GUI.h"
#include "platform/imgui/GUILayout.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiBuilder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs a function in every OnGUI pass.
class OnGuiProbe : public Behaviour<OnGuiProbe> {
public:
    std::function<void()> pass;
    void OnGUI() override {
        if (pass) pass();
    }
};

// A 540 x 1170 screen; the toggle of the debug overlay: 63 pixels square in the top right corner.
class ImmediateGui : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {Screen::width, Screen::height};
        Screen::width = 540;
        Screen::height = 1170;
        probe.pass = [this] {
            if (GUI::Button(kToggle, Texture2D::blackTexture())) ++clicks;
        };
    }
    void TearDown() override {
        Screen::width = saved_.x;
        Screen::height = saved_.y;
    }
    // Screen points (origin bottom left) inside and outside the toggle.
    static constexpr glm::vec2 kInside{540 - 30, 1170 - 30};
    static constexpr glm::vec2 kOutside{200, 600};
    static constexpr Rect kToggle{540 - 63, 0, 63, 63};

    void Press(glm::vec2 p) {
        Input::FeedPointerDown(p);
        runtime.Tick();
    }
    void Release(glm::vec2 p) {
        Input::FeedPointerUp(p);
        runtime.Tick();
    }

    Runtime runtime;
    OnGuiProbe& probe = GameObject::Create("Overlay").AddComponent<OnGuiProbe>();
    int clicks = 0;
    glm::ivec2 saved_;
};

} // namespace

TEST_F(ImmediateGui, ButtonClicksForAPressAndReleaseInsideIt) {
    Press(kInside);
    EXPECT_EQ(clicks, 0); // not on the press
    runtime.TickFrames(3);
    Release(kInside);
    EXPECT_EQ(clicks, 1);
    runtime.TickFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImmediateGui, ATapWithinOneFrameClicks) {
    Input::FeedPointerDown(kInside);
    Input::FeedPointerUp(kInside);
    runtime.Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImmediateGui, PressOrReleaseOutsideDoesNotClick) {
    Press(kInside);
    Input::FeedPointerMove(kOutside);
    Release(kOutside);
    Press(kOutside);
    Input::FeedPointerMove(kInside);
    Release(kInside);
    EXPECT_EQ(clicks, 0);
    // Sliding out and back in before the release still clicks.
    Press(kInside);
    Input::FeedPointerMove(kOutside);
    runtime.Tick();
    Input::FeedPointerMove(kInside);
    Release(kInside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImmediateGui, TwoButtonsAreToldApart) {
    int second = 0;
    probe.pass = [&] {
        if (GUI::Button(Rect{0, 0, 100, 100}, "A")) ++clicks;
        if (GUI::Button(Rect{0, 200, 100, 100}, "B")) ++second;
    };
    Press({50, 1170 - 50}); // on A
    Input::FeedPointerMove({50, 1170 - 250});
    Release({50, 1170 - 250}); // released on B: neither
    Press({50, 1170 - 250});
    Release({50, 1170 - 250});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ImmediateGui, TheButtonDrawsItsTextureAtTheTopRightAboveTheCanvas) {
    GameObject& canvas = ui::CreateCanvas("Canvas", {540, 1170});
    ui::CreatePanel(canvas, "Panel", ui::Place::Fill());
    runtime.Tick();
    const auto& items = DrawList::Frame().ui;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items.front().quad.max, glm::vec2(540, 1170)); // the canvas panel comes first
    const UiQuad& texture = items.back().quad;
    EXPECT_EQ(texture.color, Color::Black());
    EXPECT_EQ(Texture2D::blackTexture()->color, Color::Black());
    // Inside the toggle's rectangle, which is 63 pixels square at the top right in screen terms.
    EXPECT_GE(texture.min.x, 540 - 63);
    EXPECT_LE(texture.max.x, 540);
    EXPECT_GE(texture.min.y, 1170 - 63);
    EXPECT_LE(texture.max.y, 1170);
    runtime.Tick();
    EXPECT_EQ(DrawList::Frame().ui.size(), items.size()); // rebuilt each frame, not appended
}

TEST_F(ImmediateGui, HorizontalGroupsPlaceLabelsSideBySideWithFixedSizesAndMargins) {
    GUIStyle style = GUI::skin.label;
    style.fontSize = 24;
    style.margin = {10, 6, 4, 4};
    style.padding = {5, 5, 2, 2};
    style.border = {0, 0, 0, 0};
    style.overflow = {1, 1, 1, 1};
    style.normal.background = {0, 0, 0, 0.5f};
    const GUILayoutOptions options = {GUILayout::Height(72), GUILayout::Width(144)};
    probe.pass = [&] {
        for (int row = 0; row < 2; ++row) {
            GUILayout::BeginHorizontal();
            GUILayout::Label("Speed", style, options);
            GUILayout::Label("1.5", style, options);
            GUILayout::EndHorizontal();
        }
    };
    runtime.Tick();
    std::vector<UiQuad> backgrounds;
    std::vector<UiText> texts;
    for (const UiItem& i : DrawList::Frame().ui) {
        if (i.kind == UiItem::Kind::Quad) backgrounds.push_back(i.quad);
        if (i.kind == UiItem::Kind::Text) texts.push_back(i.text);
    }
    ASSERT_EQ(texts.size(), 4u);
    ASSERT_EQ(backgrounds.size(), 4u);
    // Row 1: x from 10 (left margin); the second cell after max(6, 10) = 10 more; y from the top + 4.
    // Backgrounds reach one pixel beyond (overflow); text sits inside the padding.
    EXPECT_EQ(backgrounds[0].min, glm::vec2(10 - 1, 1170 - 4 - 72 - 1));
    EXPECT_EQ(backgrounds[0].max, glm::vec2(10 + 144 + 1, 1170 - 4 + 1));
    EXPECT_EQ(texts[0].min, glm::vec2(10 + 5, 1170 - 4 - 72 + 2));
    EXPECT_EQ(texts[0].max, glm::vec2(10 + 144 - 5, 1170 - 4 - 2));
    EXPECT_EQ(texts[1].min.x, 10 + 144 + 10 + 5);
    EXPECT_EQ(texts[0].pixelSize, 24);
    EXPECT_EQ(texts[0].text, "Speed");
    EXPECT_EQ(texts[1].text, "1.5");
    // Row 2 lies a whole row below: each group keeps its cells' top and bottom margins.
    EXPECT_EQ(texts[2].max.y, texts[0].max.y - (4 + 72 + 4));
    EXPECT_EQ(texts[2].min.x, texts[0].min.x);
}

TEST_F(ImmediateGui, LabelsWithoutOptionsTakeTheSizeOfTheirText) {
    probe.pass = [] {
        GUILayout::Label("ab");
        GUILayout::Label("abcd");
    };
    runtime.Tick();
    const auto& items = DrawList::Frame().ui;
    ASSERT_EQ(items.size(), 2u);
    const float w1 = items[0].text.max.x - items[0].text.min.x;
    const float w2 = items[1].text.max.x - items[1].text.min.x;
    EXPECT_NEAR(w2, 2 * w1, 1e-3f);
    EXPECT_LT(items[1].text.max.y, items[0].text.min.y); // stacked downwards
}

TEST_F(ImmediateGui, AnUnmatchedEndIsReportedAndIgnored) {
    ScopedLogCapture log;
    probe.pass = [] {
        GUILayout::EndHorizontal();
        GUILayout::Label("still drawn");
    };
    runtime.Tick();
    ASSERT_EQ(DrawList::Frame().ui.size(), 1u);
    EXPECT_TRUE(log.Contains("GUILayout.EndHorizontal without a matching BeginHorizontal", LogLevel::Error));
}
