// The font atlas: the glyphs the build rasterises ahead are those rasterising gives, and a
// damaged prebuilt file, or one made from other fonts, is passed over.
#include "app/render/FontAtlas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

using frontend::FontAtlas;

namespace {

// The glyph's image as rows of its extent.
std::vector<uint8_t> Image(const FontAtlas& atlas, const FontAtlas::Glyph& g) {
    std::vector<uint8_t> out;
    for (int row = 0; row < g.extent.y; ++row) {
        const auto* start =
            &atlas.Pixels()[static_cast<size_t>(g.pixel.y + row) * static_cast<size_t>(atlas.Size()) +
                            static_cast<size_t>(g.pixel.x)];
        out.insert(out.end(), start, start + g.extent.x);
    }
    return out;
}

void ExpectSameGlyph(FontAtlas& a, FontAtlas& b, char32_t c, bool bold) {
    const FontAtlas::Glyph ga = a.Get(c, bold), gb = b.Get(c, bold);
    const std::string what = std::string("character ") + static_cast<char>(c) + (bold ? " (bold)" : "");
    EXPECT_EQ(ga.min, gb.min) << what;
    EXPECT_EQ(ga.max, gb.max) << what;
    EXPECT_EQ(ga.extent, gb.extent) << what;
    EXPECT_EQ(ga.advance, gb.advance) << what;
    EXPECT_EQ(Image(a, ga), Image(b, gb)) << what;
}

// True when getting the character rasterised it (rows of the image changed).
bool Rasterises(FontAtlas& atlas, char32_t c) {
    int first = 0, last = 0;
    atlas.TakeDirtyRows(first, last);
    atlas.Get(c, false);
    return atlas.TakeDirtyRows(first, last);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(FontAtlas, ThePrebuiltGlyphsAreThoseRasterisingGives) {
    ASSERT_FALSE(FontAtlas::PrebuiltPath().empty());
    std::string error;
    FontAtlas prebuilt, fresh;
    ASSERT_TRUE(prebuilt.Load(error)) << error;
    ASSERT_TRUE(fresh.Load(error, "")) << error;
    EXPECT_FALSE(Rasterises(prebuilt, 'A'))
        << "the prebuilt atlas at " << FontAtlas::PrebuiltPath() << " was not used";
    for (bool bold : {false, true})
        for (char32_t c = FontAtlas::kPrebuiltFirst; c <= FontAtlas::kPrebuiltLast; ++c)
            ExpectSameGlyph(prebuilt, fresh, c, bold);
    // Characters beyond the prebuilt ones are rasterised as they come.
    EXPECT_TRUE(Rasterises(prebuilt, U'é'));
    ExpectSameGlyph(prebuilt, fresh, U'é', false);
}

TEST(FontAtlas, ADamagedOrForeignPrebuiltFileIsPassedOver) {
    const std::string dir = testing::TempDir();
    const std::string good = dir + "/atlas-good.bin", bad = dir + "/atlas-bad.bin";
    std::string error;
    {
        FontAtlas maker;
        ASSERT_TRUE(maker.Load(error, "")) << error;
        for (char32_t c : U"AB")
            maker.Get(c, false);
        ASSERT_TRUE(maker.Save(good, error)) << error;
    }
    const std::string bytes = ReadAll(good);
    constexpr size_t kHeader = 48, kGlyph = 48; // the file ends with the glyph table and the header
    ASSERT_GT(bytes.size(), kHeader + kGlyph);
    auto flip = [&](size_t fromEnd) {
        std::string b = bytes;
        b[b.size() - fromEnd] = static_cast<char>(b[b.size() - fromEnd] ^ 0x5A);
        return b;
    };
    struct Case {
        const char* what;
        std::string contents;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"longer", bytes + "x"},
        {"wrong magic", flip(kHeader)},
        {"made from other fonts", flip(kHeader - 8)},
        {"another glyph size", flip(kHeader - 16)},
        // The last glyph's x, moved far outside the image.
        {"a glyph outside the image",
         [&] {
             std::string b = bytes;
             const int32_t x = 1 << 20;
             std::memcpy(&b[b.size() - kHeader - kGlyph + 8 + 5 * 4], &x, sizeof x);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        WriteAll(bad, c.contents);
        FontAtlas atlas, fresh;
        ASSERT_TRUE(atlas.Load(error, bad)) << c.what << ": " << error;
        ASSERT_TRUE(fresh.Load(error, "")) << error;
        EXPECT_TRUE(Rasterises(atlas, 'A')) << c.what;
        ExpectSameGlyph(atlas, fresh, 'B', false);
    }
    // The file as written is taken.
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load(error, good)) << error;
    EXPECT_FALSE(Rasterises(atlas, 'A'));
    EXPECT_TRUE(Rasterises(atlas, 'C'));
    std::remove(good.c_str());
    std::remove(bad.c_str());
}
