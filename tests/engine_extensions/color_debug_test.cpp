// Colour parsing and coloured log lines.
#include "extension-library/EngineExtensions/ColorExtensions.h"
#include "extension-library/EngineExtensions/DebugExtensions.h"

#include "platform/core/Runtime.h"
#include "platform/render/ColorUtility.h"

#include <gtest/gtest.h>

using platform::Color;

namespace {
void ExpectColor(const Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-6);
    EXPECT_NEAR(c.g, g, 1e-6);
    EXPECT_NEAR(c.b, b, 1e-6);
    EXPECT_NEAR(c.a, a, 1e-6);
}
} // namespace

TEST(ColorExtensions, ParsesHexFormsAndNames) {
    struct {
        const char* text;
        float r, g, b, a;
    } const cases[] = {
        {"#FF0000", 1, 0, 0, 1},
        {"#00ff0080", 0, 1, 0, 128 / 255.0f},
        {"#F0A", 1, 0, 170 / 255.0f, 1},
        {"#F0A8", 1, 0, 170 / 255.0f, 136 / 255.0f},
        {"red", 1, 0, 0, 1},
        {"Orange", 1, 165 / 255.0f, 0, 1},
        {"grey", 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1},
        {"darkblue", 0, 0, 160 / 255.0f, 1},
    };
    for (const auto& c : cases) {
        Color color;
        EXPECT_TRUE(Extensions::ColorExtensions::TryGetColor(nullptr, c.text, color)) << c.text;
        ExpectColor(color, c.r, c.g, c.b, c.a);
    }
}

TEST(ColorExtensions, RejectsWhatIsNotAColourAndKeepsTheOutput) {
    for (const char* text : {"", "#", "#12", "#12345", "#GG0000", "FF0000", "notacolour", "#FF0000 "}) {
        Color color{0.25f, 0.5f, 0.75f, 1};
        EXPECT_FALSE(Extensions::ColorExtensions::TryGetColor(nullptr, text, color)) << text;
        ExpectColor(color, 0.25f, 0.5f, 0.75f, 1);
    }
}

TEST(ColorUtility, HtmlStringsRoundEachChannelAndDropAlpha) {
    EXPECT_EQ(platform::ColorUtility::ToHtmlStringRGB({1, 0, 0, 0.2f}), "FF0000");
    EXPECT_EQ(platform::ColorUtility::ToHtmlStringRGB({0.5f, 0.1f, 2, 1}), "801AFF");
    EXPECT_EQ(platform::ColorUtility::ToHtmlStringRGB({-1, 0, 0, 1}), "000000");
    EXPECT_EQ(platform::ColorUtility::ToHtmlStringRGBA({0, 0, 1, 0.5f}), "0000FF80");
}

TEST(DebugExtensions, LogWritesOneColouredInformationLine) {
    platform::Runtime runtime;
    platform::ScopedLogCapture log;
    const platform::GameObject& go = platform::GameObject::Create("any");
    Extensions::DebugExtensions::Log(go, "hi", Color::Red());
    Extensions::DebugExtensions::Log(go.transform(), "hi", Color(0, 0.5f, 1, 0.3f));
    Extensions::DebugExtensions::Log(platform::Debug{}, "", Color::White());
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "<color=#FF0000>hi</color>");
    EXPECT_EQ(log.Lines()[1].text, "<color=#0080FF>hi</color>");
    EXPECT_EQ(log.Lines()[2].text, "<color=#FFFFFF></color>");
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.level, platform::LogLevel::Info);
}
