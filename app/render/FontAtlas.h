// FontAtlas: glyphs of DejaVu Sans (regular and bold) as signed-distance fields in one 8-bit
// texture image, rasterised on first use.
//
// Rasterising a glyph takes about a millisecond, so the build rasterises the printable ASCII
// characters of both faces ahead (app/tools/BakeFontAtlas.cpp) into a file that Load() adopts
// when it was made from the same font files; other characters, or every character when the file
// is missing or made from other fonts, are rasterised on first use as before.
//
// A distance field keeps edges sharp at every size: the renderer samples it bilinearly and cuts
// at the edge value, with the screen-space derivative for antialiasing, and draws outlines by
// cutting further out. Metrics are in atlas pixels (glyphs are rasterised kGlyphPixels high).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace frontend {

class TextLayoutCache; // TextLayout.h

class FontAtlas {
public:
    static constexpr float kGlyphPixels = 64; // ascent to descent of a rasterised glyph
    static constexpr int kSpread = 10;        // distance range on each side of the edge, pixels

    struct Glyph {
        glm::vec2 min{0}, max{0}; // quad relative to the pen on the baseline, y up
        glm::ivec2 pixel{0};      // top-left corner in the atlas image
        glm::ivec2 extent{0};     // size in the atlas image (0: nothing to draw)
        float advance = 0;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads the two font files; `error` names the file that is missing or unreadable. Then takes
    // the glyphs of the prebuilt atlas file, if `prebuiltPath` names one made from these fonts.
    bool Load(std::string& error, const std::string& prebuiltPath = PrebuiltPath());
    static std::string FontPath(bool bold);
    // The file the build makes: kPrebuiltFileName in the installed data directory, else the one in
    // the build tree (empty where there is none).
    static std::string PrebuiltPath();
    static constexpr const char* kPrebuiltFileName = "font-atlas.bin";
    // The characters the build rasterises ahead: printable ASCII.
    static constexpr char32_t kPrebuiltFirst = 0x20, kPrebuiltLast = 0x7E;
    // Writes the image and every glyph rasterised so far, for a later Load() of the same fonts.
    bool Save(const std::string& path, std::string& error) const;

    // Rasterises on first use. A character the font lacks shows as '?'.
    const Glyph& Get(char32_t codepoint, bool bold);
    float Kerning(char32_t left, char32_t right, bool bold) const;
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; } // below the baseline, negative
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }

    // Texture coordinates of a glyph corner in the current image.
    glm::vec2 Uv(glm::ivec2 pixel) const { return glm::vec2(pixel) / static_cast<float>(size_); }
    // Field value at the glyph edge and its change per atlas pixel inwards, both in [0, 1] units.
    static constexpr float kEdgeValue = 128.0f / 255.0f;
    static constexpr float kValuePerPixel = (128.0f / kSpread) / 255.0f;

    int Size() const { return size_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // True once after the image was created or changed size: upload all of it.
    bool TakeResized();
    // Rows changed since the last call, [first, last); false when nothing changed.
    bool TakeDirtyRows(int& first, int& last);
    // Changes whenever texture coordinates computed before may no longer hold (fonts loaded, a
    // prebuilt image adopted, the image grown): text laid out before then is laid out again.
    uint32_t Generation() const { return generation_; }

    // The texts laid out with this atlas (TextLayout.cpp): made there on first use, gone with the
    // atlas. The atlas itself never looks inside.
    using LayoutCachePtr = std::unique_ptr<TextLayoutCache, void (*)(TextLayoutCache*)>;
    LayoutCachePtr& LayoutCache() { return layouts_; }
    const TextLayoutCache* LayoutCache() const { return layouts_.get(); }

private:
    struct Face;
    bool Place(int w, int h, glm::ivec2& at);
    void Grow();
    Glyph Rasterise(char32_t codepoint, bool bold);
    bool Adopt(std::vector<uint8_t> bytes);

    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> pixels_;
    int size_ = 512;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyFirst_ = 0, dirtyLast_ = 0;
    bool resized_ = true;
    bool full_ = false;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    uint64_t fontKey_ = 0; // of the font files' contents, to match a prebuilt atlas
    uint32_t generation_ = 0;
    LayoutCachePtr layouts_{nullptr, nullptr};
};

} // namespace frontend
