// The debug value overlay: row indices, the corner toggle, the rows' texts as drawn, and its
// settings asset. The overlay draws in the immediate-mode pass of each tick; the tests read the
// frame's draw list.
#include "extension-library/GUIDebugger/Attributes/ClampAttribute.h"
#include "extension-library/GUIDebugger/Attributes/CustomHeaderAttribute.h"
#include "extension-library/GUIDebugger/Attributes/GroupAttribute.h"
#include "extension-library/GUIDebugger/Attributes/MultilineCustom.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "extension-library/GUIDebugger/NumberFormat.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using Extensions::GUIDebugger;
using Extensions::GUIDebugSettings;
using platform::Input;
using platform::Screen;

struct Point {
    float x, y;
    bool operator==(const Point&) const = default;
};
std::string ToString(const Point& p) {
    return "<" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ">";
}

class GUIDebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {Screen::width, Screen::height};
        Screen::width = 540;
        Screen::height = 1170;
        overlay = &platform::GameObject::Create("GUIDebugger").AddComponent<GUIDebugger>();
    }
    void TearDown() override {
        Screen::width = saved_.x;
        Screen::height = saved_.y;
    }
    // A tap on the corner square, in the platform's bottom-left screen coordinates.
    void TapCorner() {
        const glm::vec2 p{static_cast<float>(Screen::width) - 30, static_cast<float>(Screen::height) - 30};
        Input::FeedPointerDown(p);
        runtime.Tick();
        Input::FeedPointerUp(p);
        runtime.Tick();
    }
    // Every text drawn in the last frame, in drawing order.
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const platform::UiItem& item : platform::DrawList::Frame().ui)
            if (item.kind == platform::UiItem::Kind::Text) texts.push_back(item.text.text);
        return texts;
    }
    static bool Drawn(const std::string& text) {
        const std::vector<std::string> texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    platform::Runtime runtime;
    GUIDebugger* overlay = nullptr;
    glm::ivec2 saved_;
};

TEST_F(GUIDebuggerTest, IndicesAreHandedOutOnceAndNeverReused) {
    int a = -1, b = -1, c = -1;
    overlay->AddInt(
        "A", [] { return 1; }, a);
    overlay->AddBool(
        "B", [] { return true; }, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    overlay->Remove(a);
    overlay->Remove(a);  // already removed
    overlay->Remove(57); // never handed out
    EXPECT_EQ(overlay->debugValues.size(), 1u);
    overlay->Clear();
    EXPECT_TRUE(overlay->debugValues.empty());
    overlay->AddString(
        "C", [] { return std::string("c"); }, c);
    EXPECT_EQ(c, 2);
}

TEST_F(GUIDebuggerTest, CornerSquareOpensAndClosesTheOverlay) {
    runtime.Tick();
    // The square: black, 63 pixels, in the top right corner (y up: the top is the screen height).
    // (The black texture fills the button inside its padding.)
    bool square = false;
    for (const platform::UiItem& item : platform::DrawList::Frame().ui) {
        const glm::vec2 centre = (item.quad.min + item.quad.max) * 0.5f;
        square |= item.kind == platform::UiItem::Kind::Quad && item.quad.color == platform::Color::Black() &&
                  centre == glm::vec2(540 - 31.5f, 1170 - 31.5f) && item.quad.max.x - item.quad.min.x <= 63;
    }
    EXPECT_TRUE(square);
    TapCorner();
    EXPECT_TRUE(overlay->isOpened);
    TapCorner();
    EXPECT_FALSE(overlay->isOpened);
}

TEST_F(GUIDebuggerTest, RowsShowTheirValuesOnlyWhileOpen) {
    int calls = 0;
    bool flag = true;
    int index = 0;
    overlay->AddBool(
        "Flag", [&] { return ++calls, flag; }, index);
    overlay->AddVector3(
        "Where", [] { return glm::vec3(1, 0.5f, -2); }, index);
    overlay->AddVector2(
        "Drag", [] { return glm::vec2(1.5f, 2); }, index);
    overlay->AddFloat(
        "Scale", [] { return 0.25f; }, index);
    overlay->AddInt(
        "Money", [] { return -40; }, index);
    overlay->AddCustom<Point>(
        "Custom",
        [] {
            return Point{3, 4};
        },
        index);
    runtime.TickFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Drawn("Flag"));

    TapCorner();
    const int callsWhenOpen = calls;
    EXPECT_GT(callsWhenOpen, 0);
    for (const char* text : {"Flag", "True", "Where", "X:1 Y:0.5 Z:-2", "Drag", "X:1.5 Y:2", "Scale", "0.25",
                             "Money", "-40", "Custom", "<3,4>"})
        EXPECT_TRUE(Drawn(text)) << text;
    // Label before value, rows in the order they were added.
    const std::vector<std::string> texts = Texts();
    const auto at = [&](const char* t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    EXPECT_LT(at("Flag"), at("True"));
    EXPECT_LT(at("True"), at("Where"));
    EXPECT_LT(at("X:1 Y:0.5 Z:-2"), at("Drag"));

    // Re-read on every pass, once per row.
    flag = false;
    runtime.Tick();
    EXPECT_EQ(calls, callsWhenOpen + 1);
    EXPECT_TRUE(Drawn("False"));
}

TEST_F(GUIDebuggerTest, RowsAddedWhileClosedAppearAndClearCloses) {
    TapCorner();
    int index = 0;
    overlay->AddString(
        "Late", [] { return std::string("here"); }, index);
    runtime.Tick();
    EXPECT_TRUE(Drawn("here"));
    overlay->Clear();
    EXPECT_FALSE(overlay->isOpened);
    overlay->AddString(
        "After", [] { return std::string("clear"); }, index);
    runtime.Tick();
    EXPECT_FALSE(Drawn("clear"));
}

TEST_F(GUIDebuggerTest, RemovingARowWhileDrawingIsSafe) {
    TapCorner();
    int first = 0, second = 0;
    overlay->AddString(
        "First",
        [&] {
            overlay->Remove(second);
            return std::string("one");
        },
        first);
    overlay->AddString(
        "Second", [] { return std::string("two"); }, second);
    runtime.Tick();
    EXPECT_TRUE(Drawn("one"));
    EXPECT_FALSE(Drawn("two"));
}

TEST_F(GUIDebuggerTest, CellsTakeTheSizesOfTheSettingsAsset) {
    GUIDebugSettings expected;
    std::string error;
    const std::optional<std::string> text = platform::Resources::LoadText("GUIDebugSettings");
    ASSERT_TRUE(text);
    ASSERT_TRUE(GUIDebugSettings::Parse(*text, expected, error)) << error;
    ASSERT_EQ(overlay->guiLayoutOptions.size(), 2u);
    EXPECT_EQ(overlay->guiLayoutOptions[0].type, platform::GUILayoutOption::Type::FixedHeight);
    EXPECT_EQ(overlay->guiLayoutOptions[0].value, expected.guiItemHeight);
    EXPECT_EQ(overlay->guiLayoutOptions[1].type, platform::GUILayoutOption::Type::FixedWidth);
    EXPECT_EQ(overlay->guiLayoutOptions[1].value, expected.guiItemWidth);

    TapCorner();
    int index = 0;
    overlay->AddString(
        "Size", [] { return std::string("v"); }, index);
    runtime.Tick();
    for (const platform::UiItem& item : platform::DrawList::Frame().ui)
        if (item.kind == platform::UiItem::Kind::Text && item.text.text == "Size") {
            EXPECT_EQ(item.text.pixelSize, static_cast<float>(expected.guiStyle.fontSize));
        }
}

TEST(GUIDebugSettings, ParsesEveryFieldAndNamesWhatIsWrong) {
    GUIDebugSettings settings;
    std::string error;
    ASSERT_TRUE(GUIDebugSettings::Parse(
        R"({"guiItemHeight": 50, "guiItemWidth": 120.5,
            "guiStyle": {"fontSize": 30, "border": [1, 2, 3, 4], "padding": [5, 6, 7, 8],
                         "margin": [9, 10, 11, 12], "overflow": [0, 0, 1, 1]}})",
        settings, error))
        << error;
    EXPECT_EQ(settings.guiItemHeight, 50);
    EXPECT_EQ(settings.guiItemWidth, 120.5f);
    EXPECT_EQ(settings.guiStyle.fontSize, 30);
    EXPECT_EQ(settings.guiStyle.border, (platform::RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(settings.guiStyle.margin, (platform::RectOffset{9, 10, 11, 12}));

    ASSERT_TRUE(GUIDebugSettings::Parse("{}", settings, error));
    EXPECT_EQ(settings.guiItemHeight, 72);
    EXPECT_EQ(settings.guiItemWidth, 144);
    EXPECT_EQ(settings.guiStyle.fontSize, 24);

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"{", "not valid JSON"},
        {"[1]", "expected an object"},
        {R"({"guiItemHeight": -3})", "guiItemHeight: expected a positive number of pixels"},
        {R"({"guiItemWidth": "wide"})", "guiItemWidth: expected a positive number of pixels"},
        {R"({"guiStyle": 5})", "guiStyle: expected an object"},
        {R"({"guiStyle": {"fontSize": 0}})", "guiStyle: fontSize: expected a positive integer"},
        {R"({"guiStyle": {"padding": [1, 2, 3]}})",
         "guiStyle: padding: expected four integers [left, right, top, bottom]"},
        {R"({"guiStyle": {"margin": [1, 2, 3, 0.5]}})",
         "guiStyle: margin: expected four integers [left, right, top, bottom]"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        error.clear();
        EXPECT_FALSE(GUIDebugSettings::Parse(b.text, settings, error));
        EXPECT_EQ(error, b.error);
    }
}

TEST(GUIDebugSettings, AMissingAssetIsReportedAndTheOverlayKeepsItsDefaults) {
    platform::Runtime runtime;
    platform::ScopedLogCapture log;
    EXPECT_FALSE(GUIDebugSettings::Load("NoSuchSettings"));
    EXPECT_TRUE(
        log.Contains("GUIDebugSettings: no resource named \"NoSuchSettings\"", platform::LogLevel::Error));

    const std::string assets = platform::Resources::AssetsPath();
    platform::Resources::SetAssetsPath("/nonexistent-keyrings-assets");
    GUIDebugger& overlay = platform::GameObject::Create("GUIDebugger").AddComponent<GUIDebugger>();
    platform::Resources::SetAssetsPath(assets);
    EXPECT_FALSE(overlay.guiDebugSettings);
    ASSERT_EQ(overlay.guiLayoutOptions.size(), 2u);
    EXPECT_EQ(overlay.guiLayoutOptions[0].value, 72);
    EXPECT_EQ(overlay.guiLayoutOptions[1].value, 144);
}

TEST(NumberFormat, FixedRoundsHalfAwayFromZeroWithoutALocale) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {16.6666, 1, "16.7"}, {0.25, 1, "0.3"}, {-0.25, 1, "-0.3"}, {-0.04, 1, "0.0"},
        {59.5, 0, "60"},      {2, 1, "2.0"},    {0, 0, "0"},        {1234567.25, 1, "1234567.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extensions::NumberFormat::Fixed(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(Extensions::NumberFormat::Float(1.5f), "1.5");
    EXPECT_EQ(Extensions::NumberFormat::Float(2.0f), "2");
    EXPECT_EQ(Extensions::NumberFormat::Float(-0.1f), "-0.1");
    EXPECT_EQ(Extensions::NumberFormat::Float(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(InspectorAttributes, KeepWhatTheyWereGiven) {
    EXPECT_EQ(Extensions::ClampAttribute(-1, 4).ClampLimits(), glm::vec2(-1, 4));
    const Extensions::CustomHeaderAttribute header("Timing");
    EXPECT_EQ(header.Name(), "Timing");
    EXPECT_FALSE(header.IsTitle());
    EXPECT_TRUE(Extensions::CustomHeaderAttribute("Timing", true).IsTitle());
    const Extensions::GroupAttribute plain;
    EXPECT_EQ(plain.PrefixText(), "");
    EXPECT_FALSE(plain.OnlyShowPrefixIfNotExpanded());
    const Extensions::GroupAttribute group("Ease: ", true);
    EXPECT_EQ(group.PrefixText(), "Ease: ");
    EXPECT_TRUE(group.OnlyShowPrefixIfNotExpanded());
    EXPECT_EQ(Extensions::MultilineCustom(3).Lines(), 3);
}

} // namespace
