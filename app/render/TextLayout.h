// TextLayout: places the glyphs of a (rich) text around an anchor point, for world labels and
// interface text alike.
//
// Output units are those of `lineHeight` (world units for labels, pixels for interface text),
// y up. The anchor is the origin: Left text starts at it, Right text ends at it, Center text is
// centred on it; Top puts the first line's top at it, Bottom the last line's bottom, Middle the
// block's centre. Lines break at '\n' only.
//
// Text is laid out once: the atlas keeps the blocks of the texts laid out with it (the last
// TextLayoutCache::kEntries, by the text and every field of the style), so the same text in the
// same style again, frame after frame, is one lookup, without parsing or allocating. Another
// colour only repaints the kept glyphs; another text, size, weight, alignment or rich-text
// setting, or an atlas that grew, lays the text out again.
#pragma once

#include "app/render/FontAtlas.h"
#include "platform/render/Color.h"
#include "platform/render/Label.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

struct TextStyle {
    float lineHeight = 1;
    platform::Color color = platform::Color::White();
    bool bold = false;
    bool richText = true;
    platform::TextAlignment alignment = platform::TextAlignment::Center;
    platform::TextVerticalAlignment verticalAlignment = platform::TextVerticalAlignment::Middle;
};

struct LaidGlyph {
    glm::vec2 min{0}, max{0};     // quad corners
    glm::vec2 uvMin{0}, uvMax{0}; // atlas coordinates at those corners
    platform::Color color;
};

struct TextBlock {
    // Kept by the atlas: valid until the next LayoutText with the same atlas.
    std::span<const LaidGlyph> glyphs;
    glm::vec2 min{0}, max{0}; // the lines' box (advance widths, ascent to descent)
    float Width() const { return max.x - min.x; }
    // Distance-field units per output unit, for antialiasing and outlines.
    float unitsPerAtlasPixel = 1;
};

// The block of `text` in `style`, from the atlas's cache or laid out now. Its glyphs are the
// atlas's: read them before the next LayoutText with this atlas, which may repaint, replace or
// free them.
TextBlock LayoutText(FontAtlas& atlas, std::string_view text, const TextStyle& style);

// The factor a world label's laid-out block is drawn at so that it is no wider than `maxWidth`
// (Label::maxWidth, in the block's units): 1 when it fits or there is no limit (0).
float FitToWidth(const TextBlock& block, float maxWidth);

// Unicode code points of UTF-8 text; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// The laid-out texts of one atlas. Bounded: at most kEntries texts, and once they hold more than
// kGlyphs glyphs together the least recently used go (their memory with them) until they do not.
// When full, a new text takes the place (and the memory) of the least recently used one.
class TextLayoutCache {
public:
    static constexpr size_t kEntries = 512;
    static constexpr size_t kGlyphs = 1 << 18;

    TextBlock Layout(FontAtlas& atlas, std::string_view text, const TextStyle& style);
    size_t Size() const { return live_; }
    // Layouts made (not found) so far, for tests and measurements.
    uint64_t LayoutsMade() const { return made_; }

private:
    struct Paint {
        bool own = false;      // a colour tag's, with the style's alpha applied
        platform::Color color; // the tag's colour as written
    };
    struct Entry {
        std::string text;
        uint64_t hash = 0;
        TextStyle style; // the colour is the one the glyphs are painted in
        uint32_t generation = 0;
        bool live = false;
        uint64_t lastUse = 0;
        std::vector<LaidGlyph> glyphs;
        std::vector<Paint> paints; // one per glyph
        glm::vec2 min{0}, max{0};
        float unitsPerAtlasPixel = 1;
    };
    struct Line {
        size_t first = 0; // index of its first glyph
        float width = 0;
    };
    static constexpr size_t kTableSize = 2 * kEntries; // a power of two
    static constexpr int32_t kEmpty = -1;

    static uint64_t Hash(std::string_view text, const TextStyle& style);
    static bool Same(const Entry& e, uint64_t hash, std::string_view text, const TextStyle& style);
    void Lay(Entry& e, FontAtlas& atlas);
    static void Repaint(Entry& e, const platform::Color& color);
    size_t Take();              // an entry for a new text, unlinked
    void Unlink(size_t entry);  // out of the table
    void Release(size_t entry); // unlinked, its memory freed
    void Trim(size_t keep);

    std::vector<Entry> entries_;
    std::vector<int32_t> table_; // entry index or kEmpty, by hash with linear probing
    std::vector<Line> lines_;    // scratch of Lay
    uint64_t clock_ = 0;
    size_t live_ = 0;
    size_t glyphCapacity_ = 0; // of all entries' glyph lists
    uint64_t made_ = 0;
};

} // namespace frontend
