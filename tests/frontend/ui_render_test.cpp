// The screen-space draw list over the scene: shapes with rounded corners, borders and shadows,
// icons and text, in list order.
#include "OffscreenFixture.h"

#include "platform/render/DrawList.h"

namespace {

using frontend::Rgb;
using frontend::RgbImage;
using platform::Color;
using platform::DrawList;
using platform::UiQuad;
using platform::UiText;

constexpr int kWidth = 400, kHeight = 600;
const Rgb kBackground{26, 26, 38}; // the renderer's clear colour without a camera

// Pixel at a platform point (origin bottom left).
Rgb At(const RgbImage& image, float x, float y) {
    return image.At(static_cast<int>(x), image.height - 1 - static_cast<int>(y));
}

UiQuad Quad(glm::vec2 min, glm::vec2 max, Color color, platform::SpriteShape shape) {
    UiQuad q;
    q.min = min;
    q.max = max;
    q.color = color;
    q.shape = shape;
    return q;
}

class UiRender : public OffscreenFixture {
protected:
    void TearDown() override {
        DrawList::Frame().Clear();
        OffscreenFixture::TearDown();
    }
};

} // namespace

TEST_F(UiRender, RoundedRectanglesHaveRoundCornersBordersAndShadows) {
    DrawList& list = DrawList::Frame();
    list.Clear();
    UiQuad panel = Quad({50, 300}, {350, 500}, {0.2f, 0.7f, 0.3f, 1}, platform::SpriteShape::RoundedRect);
    panel.cornerRadius = 40;
    panel.borderWidth = 6;
    panel.borderColor = {1, 1, 1, 1};
    panel.shadow = 16;
    list.AddQuad(panel);
    list.AddQuad(Quad({50, 100}, {150, 200}, {1, 0, 0, 1}, platform::SpriteShape::Circle));
    const RgbImage image = Render(kWidth, kHeight);

    EXPECT_LT(Distance(At(image, 200, 400), ToRgb(panel.color)), 2) << "fill";
    EXPECT_EQ(At(image, 52.5f, 400), (Rgb{255, 255, 255})) << "border along the edge";
    EXPECT_EQ(At(image, 200, 497.5f), (Rgb{255, 255, 255}));
    EXPECT_LT(Distance(At(image, 53, 497), kBackground), 4) << "the corner is cut round";
    EXPECT_EQ(At(image, 64, 486), (Rgb{255, 255, 255})) << "the border follows the curve";
    EXPECT_LT(Distance(At(image, 72, 478), ToRgb(panel.color)), 2);
    // The shadow falls below the panel, darker than the background, and fades out.
    const Rgb below = At(image, 200, 296);
    EXPECT_LT(below.r + below.g + below.b, kBackground.r + kBackground.g + kBackground.b - 12);
    EXPECT_LT(Distance(At(image, 200, 250), kBackground), 3);
    // A circle in a square: filled centre, empty corners, edge smoothed over about a pixel.
    EXPECT_EQ(At(image, 100, 150), (Rgb{255, 0, 0}));
    EXPECT_LT(Distance(At(image, 55, 105), kBackground), 3);
    int partial = 0;
    for (int x = 40; x < 100; ++x) { // a row where the edge falls inside a pixel
        const Rgb c = At(image, static_cast<float>(x), 130);
        partial += c.r > kBackground.r + 3 && c.r < 252;
    }
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 2);
}

TEST_F(UiRender, ItemsDrawInListOrderOverTheScene) {
    DrawList& list = DrawList::Frame();
    list.Clear();
    list.AddQuad(Quad({100, 100}, {300, 300}, {0, 0, 1, 1}, platform::SpriteShape::Rect));
    list.AddQuad(Quad({200, 200}, {300, 300}, {1, 1, 0, 0.5f}, platform::SpriteShape::Rect));
    const RgbImage image = Render(kWidth, kHeight);
    EXPECT_EQ(At(image, 150, 150), (Rgb{0, 0, 255}));
    const Rgb mixed = At(image, 250, 250);
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
}

TEST_F(UiRender, IconsAreDrawnInsideTheirBox) {
    DrawList& list = DrawList::Frame();
    list.Clear();
    const platform::IconKind kinds[] = {
        platform::IconKind::Plus,    platform::IconKind::Check,      platform::IconKind::Coin,
        platform::IconKind::Gear,    platform::IconKind::Arrow,      platform::IconKind::Speaker,
        platform::IconKind::Vibrate, platform::IconKind::VibrateOff, platform::IconKind::SpeakerOff,
        platform::IconKind::Hand,    platform::IconKind::HandPressed};
    constexpr int kCount = static_cast<int>(std::size(kinds));
    // Six boxes of 50 pixels a row, 60 apart.
    auto corner = [](int i) { return glm::ivec2(20 + 60 * (i % 6), 20 + 60 * (i / 6)); };
    for (int i = 0; i < kCount; ++i) {
        const glm::vec2 lo(corner(i));
        UiQuad q = Quad(lo, lo + glm::vec2(50), Color::White(), platform::SpriteShape::Icon);
        q.icon = kinds[i];
        list.AddQuad(q);
    }
    const RgbImage image = Render(kWidth, kHeight);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(static_cast<int>(kinds[i]));
        const glm::ivec2 lo = corner(i);
        int ink = 0;
        for (int y = lo.y; y < lo.y + 50; ++y)
            for (int x = lo.x; x < lo.x + 50; ++x)
                ink += At(image, static_cast<float>(x), static_cast<float>(y)).r > 200;
        EXPECT_GT(ink, 50 * 50 / 10);     // a shape, not a dot
        EXPECT_LT(ink, 50 * 50 * 9 / 10); // not a filled square
        // Nothing spills out of the box.
        EXPECT_LT(
            Distance(At(image, static_cast<float>(lo.x) - 3, static_cast<float>(lo.y) + 25), kBackground), 3);
    }
    // The plus has its middle filled and its corners empty.
    EXPECT_EQ(At(image, 45, 45), (Rgb{255, 255, 255}));
    EXPECT_LT(Distance(At(image, 24, 24), kBackground), 3);
}

TEST_F(UiRender, TextIsAlignedInItsBoxAndShrinksToFit) {
    DrawList& list = DrawList::Frame();
    list.Clear();
    UiText left;
    left.min = {20, 500};
    left.max = {380, 560};
    left.text = "<b>Money</b> <color=#FFD000>120</color>";
    left.pixelSize = 40;
    left.alignment = platform::TextAlignment::Left;
    list.AddText(left);
    UiText wide;
    wide.min = {100, 300};
    wide.max = {300, 340};
    wide.text = "A very long line of text that cannot fit";
    wide.pixelSize = 40;
    list.AddText(wide);
    const RgbImage image = Render(kWidth, kHeight);

    auto inkColumns = [&](float y0, float y1, auto&& pick) {
        int first = kWidth, last = -1;
        for (int x = 0; x < kWidth; ++x)
            for (float y = y0; y < y1; y += 1)
                if (pick(At(image, static_cast<float>(x), y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return glm::ivec2(first, last);
    };
    const glm::ivec2 white = inkColumns(500, 560, [](Rgb c) { return std::min({c.r, c.g, c.b}) > 200; });
    const glm::ivec2 yellow = inkColumns(500, 560, [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 80; });
    EXPECT_NEAR(white.x, 22, 4) << "left aligned";
    EXPECT_GT(yellow.x, white.y) << "the coloured number follows the word";
    const glm::ivec2 shrunk = inkColumns(300, 340, [](Rgb c) { return std::min({c.r, c.g, c.b}) > 150; });
    EXPECT_GE(shrunk.x, 99);
    EXPECT_LE(shrunk.y, 301);
    EXPECT_GT(shrunk.y - shrunk.x, 180) << "shrunk to the box, not beyond";
}
