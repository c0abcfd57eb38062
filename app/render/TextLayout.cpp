#include "app/render/TextLayout.h"

#include "platform/render/RichText.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace frontend {
namespace {

// The code point at `i`, moving `i` past it; a malformed byte is U+FFFD and moves by one.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        cp = c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<size_t>(k) >= text.size()) {
            ++i;
            return 0xFFFD;
        }
        const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void DestroyCache(TextLayoutCache* cache) {
    delete cache;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out.push_back(NextCodePoint(text, i));
    return out;
}

TextBlock LayoutText(FontAtlas& atlas, std::string_view text, const TextStyle& style) {
    if (atlas.LineHeight() <= 0) return {};
    FontAtlas::LayoutCachePtr& cache = atlas.LayoutCache();
    if (!cache) cache = FontAtlas::LayoutCachePtr(new TextLayoutCache, DestroyCache);
    return cache->Layout(atlas, text, style);
}

uint64_t TextLayoutCache::Hash(std::string_view text, const TextStyle& style) {
    // The colour is left out: another colour is the same layout, repainted.
    uint64_t h = std::hash<std::string_view>{}(text);
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull, h ^= h >> 31; };
    mix(std::bit_cast<uint32_t>(style.lineHeight));
    mix((style.bold ? 1u : 0u) | (style.richText ? 2u : 0u) | (static_cast<unsigned>(style.alignment) << 2) |
        (static_cast<unsigned>(style.verticalAlignment) << 4));
    return h;
}

bool TextLayoutCache::Same(const Entry& e, uint64_t hash, std::string_view text, const TextStyle& style) {
    return e.hash == hash &&
           std::bit_cast<uint32_t>(e.style.lineHeight) == std::bit_cast<uint32_t>(style.lineHeight) &&
           e.style.bold == style.bold && e.style.richText == style.richText &&
           e.style.alignment == style.alignment && e.style.verticalAlignment == style.verticalAlignment &&
           e.text == text;
}

TextBlock TextLayoutCache::Layout(FontAtlas& atlas, std::string_view text, const TextStyle& style) {
    if (table_.empty()) {
        table_.assign(kTableSize, kEmpty);
        entries_.reserve(kEntries);
    }
    const uint64_t hash = Hash(text, style);
    constexpr size_t kMask = kTableSize - 1;
    size_t at = hash & kMask;
    int32_t found = kEmpty;
    for (; table_[at] != kEmpty; at = (at + 1) & kMask)
        if (Same(entries_[static_cast<size_t>(table_[at])], hash, text, style)) {
            found = table_[at];
            break;
        }
    Entry* e = nullptr;
    if (found != kEmpty) {
        e = &entries_[static_cast<size_t>(found)];
        if (e->generation != atlas.Generation()) Lay(*e, atlas);
    } else {
        const size_t index = Take();
        e = &entries_[index];
        e->text.assign(text);
        e->hash = hash;
        e->style = style;
        e->live = true;
        ++live_;
        // Taking an entry may have moved others in the table: find the first free place again.
        for (at = hash & kMask; table_[at] != kEmpty;)
            at = (at + 1) & kMask;
        table_[at] = static_cast<int32_t>(index);
        Lay(*e, atlas);
        Trim(index);
    }
    e->lastUse = ++clock_;
    if (!(e->style.color == style.color)) Repaint(*e, style.color);
    TextBlock block;
    block.glyphs = e->glyphs;
    block.min = e->min;
    block.max = e->max;
    block.unitsPerAtlasPixel = e->unitsPerAtlasPixel;
    return block;
}

size_t TextLayoutCache::Take() {
    if (entries_.size() < kEntries) {
        entries_.emplace_back();
        return entries_.size() - 1;
    }
    size_t oldest = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].live) return i; // released for its size: free
        if (entries_[i].lastUse < entries_[oldest].lastUse) oldest = i;
    }
    Unlink(oldest);
    return oldest;
}

void TextLayoutCache::Unlink(size_t entry) {
    constexpr size_t kMask = kTableSize - 1;
    size_t hole = entries_[entry].hash & kMask;
    while (table_[hole] != static_cast<int32_t>(entry))
        hole = (hole + 1) & kMask;
    // Backward-shift deletion: what follows in the probe run moves up unless its home lies
    // (cyclically) after the hole.
    for (size_t j = (hole + 1) & kMask; table_[j] != kEmpty; j = (j + 1) & kMask) {
        const size_t home = entries_[static_cast<size_t>(table_[j])].hash & kMask;
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        table_[hole] = table_[j];
        hole = j;
    }
    table_[hole] = kEmpty;
    entries_[entry].live = false;
    --live_;
}

void TextLayoutCache::Release(size_t entry) {
    Unlink(entry);
    Entry& e = entries_[entry];
    glyphCapacity_ -= e.glyphs.capacity();
    std::vector<LaidGlyph>().swap(e.glyphs);
    std::vector<Paint>().swap(e.paints);
    std::string().swap(e.text);
}

// Drops the least recently used entries other than `keep` while the glyphs kept are too many.
void TextLayoutCache::Trim(size_t keep) {
    while (glyphCapacity_ > kGlyphs) {
        size_t oldest = keep;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (i != keep && entries_[i].live && entries_[i].glyphs.capacity() > 0 &&
                (oldest == keep || entries_[i].lastUse < entries_[oldest].lastUse))
                oldest = i;
        if (oldest == keep) return; // only the new text itself: kept while it is the latest
        Release(oldest);
    }
}

void TextLayoutCache::Repaint(Entry& e, const platform::Color& color) {
    for (size_t i = 0; i < e.glyphs.size(); ++i) {
        const Paint& p = e.paints[i];
        e.glyphs[i].color =
            p.own ? platform::Color(p.color.r, p.color.g, p.color.b, p.color.a * color.a) : color;
    }
    e.style.color = color;
}

void TextLayoutCache::Lay(Entry& e, FontAtlas& atlas) {
    ++made_;
    const TextStyle& style = e.style;
    e.generation = atlas.Generation(); // before any glyph is rasterised, which may grow the atlas
    const size_t capacityBefore = e.glyphs.capacity();
    e.glyphs.clear();
    e.paints.clear();
    // At most a glyph a byte: one allocation for a new text, none for one no longer than before.
    e.glyphs.reserve(e.text.size());
    e.paints.reserve(e.text.size());
    const float atlasLine = atlas.LineHeight();
    const float scale = style.lineHeight / atlasLine;
    e.unitsPerAtlasPixel = scale;

    lines_.assign(1, Line{});
    float pen = 0;
    char32_t previous = 0;
    bool previousBold = false;
    platform::RichTextReader reader(e.text, style.richText);
    for (platform::TextRunView run; reader.Next(run);) {
        const bool bold = style.bold || run.bold;
        const platform::Color color =
            run.hasColor ? platform::Color(run.color.r, run.color.g, run.color.b, run.color.a * style.color.a)
                         : style.color;
        for (size_t i = 0; i < run.text.size();) {
            const char32_t cp = NextCodePoint(run.text, i);
            if (cp == '\n') {
                lines_.back().width = pen;
                lines_.push_back({e.glyphs.size(), 0});
                pen = 0;
                previous = 0;
                continue;
            }
            if (cp == '\r') continue;
            if (previous && previousBold == bold) pen += atlas.Kerning(previous, cp, bold);
            const FontAtlas::Glyph& g = atlas.Get(cp, bold);
            if (g.extent.x > 0) {
                LaidGlyph laid;
                laid.min = {pen + g.min.x, g.min.y};
                laid.max = {pen + g.max.x, g.max.y};
                laid.uvMin = atlas.Uv({g.pixel.x, g.pixel.y + g.extent.y});
                laid.uvMax = atlas.Uv({g.pixel.x + g.extent.x, g.pixel.y});
                laid.color = color;
                e.glyphs.push_back(laid);
                e.paints.push_back({run.hasColor, run.color});
            }
            pen += g.advance;
            previous = cp;
            previousBold = bold;
        }
    }
    lines_.back().width = pen;
    glyphCapacity_ += e.glyphs.capacity() - capacityBefore;

    const float height = atlasLine * static_cast<float>(lines_.size());
    float top = 0;
    switch (style.verticalAlignment) {
    case platform::TextVerticalAlignment::Top:
        top = 0;
        break;
    case platform::TextVerticalAlignment::Middle:
        top = height * 0.5f;
        break;
    case platform::TextVerticalAlignment::Bottom:
        top = height;
        break;
    }
    float widest = 0;
    for (const Line& l : lines_)
        widest = std::max(widest, l.width);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const float baseline = top - atlas.Ascent() - atlasLine * static_cast<float>(i);
        float x = 0;
        switch (style.alignment) {
        case platform::TextAlignment::Left:
            x = 0;
            break;
        case platform::TextAlignment::Center:
            x = -lines_[i].width * 0.5f;
            break;
        case platform::TextAlignment::Right:
            x = -lines_[i].width;
            break;
        }
        const size_t end = i + 1 < lines_.size() ? lines_[i + 1].first : e.glyphs.size();
        for (size_t k = lines_[i].first; k < end; ++k) {
            LaidGlyph& g = e.glyphs[k];
            g.min = (g.min + glm::vec2(x, baseline)) * scale;
            g.max = (g.max + glm::vec2(x, baseline)) * scale;
        }
    }
    float left = 0;
    switch (style.alignment) {
    case platform::TextAlignment::Left:
        left = 0;
        break;
    case platform::TextAlignment::Center:
        left = -widest * 0.5f;
        break;
    case platform::TextAlignment::Right:
        left = -widest;
        break;
    }
    e.min = glm::vec2(left, top - height) * scale;
    e.max = glm::vec2(left + widest, top) * scale;
}

float FitToWidth(const TextBlock& block, float maxWidth) {
    const float width = block.Width();
    return maxWidth > 0 && width > maxWidth ? maxWidth / width : 1.0f;
}

} // namespace frontend
