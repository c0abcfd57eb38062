// Text is laid out once: the atlas's layout cache gives the same text in the same style again
// without laying it out or allocating, lays it out again when anything it depends on changes (the
// text, size, weight, alignment, rich text, an atlas that grew), only repaints it for another
// colour, and stays within its bounds however many texts pass through it.
#include "app/render/FontAtlas.h"
#include "app/render/TextLayout.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frontend::FontAtlas;
using frontend::LaidGlyph;
using frontend::LayoutText;
using frontend::TextBlock;
using frontend::TextLayoutCache;
using frontend::TextStyle;
using platform::Color;
using platform::TextAlignment;
using platform::TextVerticalAlignment;
using support::AllocationCounter;

// A block's contents, copied: its glyphs are the atlas's only until the next layout.
struct Laid {
    std::vector<LaidGlyph> glyphs;
    glm::vec2 min{0}, max{0};
    float unitsPerAtlasPixel = 0;
};

Laid Copy(const TextBlock& b) {
    return {std::vector<LaidGlyph>(b.glyphs.begin(), b.glyphs.end()), b.min, b.max, b.unitsPerAtlasPixel};
}

void ExpectSame(const Laid& a, const Laid& b) {
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        EXPECT_EQ(a.glyphs[i].min, b.glyphs[i].min);
        EXPECT_EQ(a.glyphs[i].max, b.glyphs[i].max);
        EXPECT_EQ(a.glyphs[i].uvMin, b.glyphs[i].uvMin);
        EXPECT_EQ(a.glyphs[i].uvMax, b.glyphs[i].uvMax);
        EXPECT_EQ(a.glyphs[i].color, b.glyphs[i].color);
    }
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(a.unitsPerAtlasPixel, b.unitsPerAtlasPixel);
}

class TextLayoutCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(atlas.Load(error)) << error;
        ASSERT_TRUE(fresh.Load(error)) << error;
    }
    uint64_t Made() const { return atlas.LayoutCache() ? atlas.LayoutCache()->LayoutsMade() : 0; }
    // The same text laid out by an atlas that has laid out nothing else since it was loaded.
    Laid Fresh(std::string_view text, const TextStyle& style) {
        std::string error;
        EXPECT_TRUE(fresh.Load(error)) << error;
        return Copy(LayoutText(fresh, text, style));
    }

    FontAtlas atlas, fresh;
};

TEST_F(TextLayoutCacheTest, TheSameTextAgainIsFoundWithoutLayingOutOrAllocating) {
    TextStyle style;
    style.lineHeight = 0.8f;
    const std::string text = "<b>Level</b> <color=#FFCC00>12</color> of 40";
    const Laid first = Copy(LayoutText(atlas, text, style));
    ASSERT_FALSE(first.glyphs.empty());
    const uint64_t made = Made();
    const uint64_t before = AllocationCounter::Count();
    TextBlock again;
    for (int i = 0; i < 100; ++i)
        again = LayoutText(atlas, text, style);
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(Made(), made);
    ExpectSame(Copy(again), first);
}

TEST_F(TextLayoutCacheTest, EveryChangeTheLayoutDependsOnLaysItOutAgain) {
    struct Case {
        const char* what;
        std::string text;
        void (*change)(TextStyle&);
    };
    const std::string text = "<b>12</b> keys\nleft";
    const Case cases[] = {
        {"text", "<b>13</b> keys\nleft", [](TextStyle&) {}},
        {"size", text, [](TextStyle& s) { s.lineHeight *= 1.5f; }},
        {"weight", text, [](TextStyle& s) { s.bold = true; }},
        {"rich text off", text, [](TextStyle& s) { s.richText = false; }},
        {"alignment", text, [](TextStyle& s) { s.alignment = TextAlignment::Right; }},
        {"vertical alignment", text, [](TextStyle& s) { s.verticalAlignment = TextVerticalAlignment::Top; }},
    };
    TextStyle base;
    base.lineHeight = 32;
    base.alignment = TextAlignment::Left;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutText(atlas, text, base);
        TextStyle changed = base;
        c.change(changed);
        const uint64_t made = Made();
        const Laid laid = Copy(LayoutText(atlas, c.text, changed));
        EXPECT_EQ(Made(), made + 1);
        ExpectSame(laid, Fresh(c.text, changed));
        // And the first is still there, as it was.
        ExpectSame(Copy(LayoutText(atlas, text, base)), Fresh(text, base));
        EXPECT_EQ(Made(), made + 1);
    }
}

TEST_F(TextLayoutCacheTest, AnotherColourRepaintsWithoutLayingOut) {
    TextStyle style;
    style.lineHeight = 20;
    const std::string text = "a<color=#FF000080>b</color>c";
    LayoutText(atlas, text, style);
    const uint64_t made = Made();
    style.color = Color(0.2f, 0.4f, 0.6f, 0.5f);
    const Laid repainted = Copy(LayoutText(atlas, text, style));
    EXPECT_EQ(Made(), made);
    ExpectSame(repainted, Fresh(text, style));
    ASSERT_EQ(repainted.glyphs.size(), 3u);
    EXPECT_EQ(repainted.glyphs[0].color, style.color);
    EXPECT_EQ(repainted.glyphs[1].color, Color(1, 0, 0, (128.0f / 255.0f) * 0.5f))
        << "the tag's, faded with the style";
    EXPECT_EQ(repainted.glyphs[2].color, style.color);
}

TEST_F(TextLayoutCacheTest, ManyTextsStayWithinTheBoundAndComeBackTheSame) {
    TextStyle style;
    style.lineHeight = 1;
    const Laid first = Copy(LayoutText(atlas, "0", style));
    for (size_t i = 1; i < 3 * TextLayoutCache::kEntries; ++i)
        LayoutText(atlas, std::to_string(i), style);
    EXPECT_EQ(atlas.LayoutCache()->Size(), TextLayoutCache::kEntries);
    const uint64_t made = Made();
    ExpectSame(Copy(LayoutText(atlas, "0", style)), first);
    EXPECT_EQ(Made(), made + 1) << "the oldest text went, and was laid out again";
    // The most recent ones are still there.
    LayoutText(atlas, std::to_string(3 * TextLayoutCache::kEntries - 1), style);
    EXPECT_EQ(Made(), made + 1);

    // A text too long to keep with others: the glyph bound lets the older ones go.
    const std::string longText(TextLayoutCache::kGlyphs / 2 + 1, 'x');
    LayoutText(atlas, longText, style);
    LayoutText(atlas, longText + "y", style);
    EXPECT_LT(atlas.LayoutCache()->Size(), TextLayoutCache::kEntries);
    EXPECT_EQ(LayoutText(atlas, longText + "y", style).glyphs.size(), longText.size() + 1);
}

TEST_F(TextLayoutCacheTest, AGrownAtlasLaysTextOutAgain) {
    TextStyle style;
    style.lineHeight = 10;
    const Laid before = Copy(LayoutText(atlas, "AB", style));
    const uint32_t generation = atlas.Generation();
    const int size = atlas.Size();
    // Letters beyond ASCII (Latin, Greek, Cyrillic, ...), rasterised now, until the image grows.
    std::string letter;
    for (char32_t c = 0xC0; c < 0x800 && atlas.Generation() == generation; ++c) {
        letter.clear();
        letter.push_back(static_cast<char>(0xC0 | (c >> 6)));
        letter.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        LayoutText(atlas, letter, style);
    }
    ASSERT_NE(atlas.Generation(), generation) << "the atlas did not grow";
    ASSERT_GT(atlas.Size(), size);
    const uint64_t made = Made();
    const Laid after = Copy(LayoutText(atlas, "AB", style));
    EXPECT_EQ(Made(), made + 1);
    ASSERT_EQ(after.glyphs.size(), before.glyphs.size());
    const float shrink = static_cast<float>(size) / static_cast<float>(atlas.Size());
    for (size_t i = 0; i < after.glyphs.size(); ++i) {
        EXPECT_EQ(after.glyphs[i].min, before.glyphs[i].min);
        EXPECT_EQ(after.glyphs[i].uvMin, before.glyphs[i].uvMin * shrink) << "the glyph keeps its texels";
        EXPECT_EQ(after.glyphs[i].uvMax, before.glyphs[i].uvMax * shrink);
    }
}

} // namespace
