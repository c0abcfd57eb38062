#include "app/render/FontAtlas.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace frontend {

struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

namespace {
constexpr int kPadding = 1; // empty texels between glyphs so bilinear samples never bleed
constexpr int kMaxSize = 4096;
uint64_t GlyphKey(char32_t codepoint, bool bold) {
    return (static_cast<uint64_t>(codepoint) << 1) | (bold ? 1 : 0);
}
} // namespace

FontAtlas::FontAtlas() {
    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
}
FontAtlas::~FontAtlas() = default;

std::string FontAtlas::FontPath(bool bold) {
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool FontAtlas::Load(std::string& error) {
    faces_.clear();
    for (bool bold : {false, true}) {
        const std::string path = FontPath(bold);
        std::ifstream in(path, std::ios::binary);
        auto face = std::make_unique<Face>();
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) face->data.clear();
        if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(), 0)) {
            error = "cannot read the font " + path + " (Debian package fonts-dejavu-core)";
            faces_.clear();
            return false;
        }
        face->scale = stbtt_ScaleForPixelHeight(&face->info, kGlyphPixels);
        faces_.push_back(std::move(face));
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&faces_[0]->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * faces_[0]->scale;
    descent_ = static_cast<float>(descent) * faces_[0]->scale;
    lineGap_ = static_cast<float>(gap) * faces_[0]->scale;
    return true;
}

const FontAtlas::Glyph& FontAtlas::Get(char32_t codepoint, bool bold) {
    static const Glyph kNothing{};
    if (faces_.empty()) return kNothing;
    const uint64_t key = GlyphKey(codepoint, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const Face& face = *faces_[bold ? 1 : 0];
    if (codepoint != '?' && stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint)) == 0) {
        const Glyph fallback = Get('?', bold);
        return glyphs_.emplace(key, fallback).first->second;
    }
    return glyphs_.emplace(key, Rasterise(codepoint, bold)).first->second;
}

FontAtlas::Glyph FontAtlas::Rasterise(char32_t codepoint, bool bold) {
    const Face& face = *faces_[bold ? 1 : 0];
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(codepoint), &advance, &bearing);
    g.advance = static_cast<float>(advance) * face.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(&face.info, face.scale, static_cast<int>(codepoint), kSpread,
                                               128, 128.0f / kSpread, &w, &h, &xoff, &yoff);
    if (!sdf) return g; // blank glyphs such as the space
    glm::ivec2 at;
    if (!full_ && !Place(w, h, at)) {
        Grow();
        if (!Place(w, h, at)) {
            full_ = true;
            platform::Debug::LogWarning("Font atlas is full; further characters are not drawn");
        }
    }
    if (!full_) {
        for (int row = 0; row < h; ++row)
            std::memcpy(&pixels_[static_cast<size_t>(at.y + row) * static_cast<size_t>(size_) +
                                 static_cast<size_t>(at.x)],
                        sdf + static_cast<size_t>(row) * static_cast<size_t>(w), static_cast<size_t>(w));
        g.pixel = at;
        g.extent = {w, h};
        g.min = {static_cast<float>(xoff), static_cast<float>(-(yoff + h))};
        g.max = {static_cast<float>(xoff + w), static_cast<float>(-yoff)};
        if (dirtyFirst_ == dirtyLast_) {
            dirtyFirst_ = at.y;
            dirtyLast_ = at.y + h;
        } else {
            dirtyFirst_ = std::min(dirtyFirst_, at.y);
            dirtyLast_ = std::max(dirtyLast_, at.y + h);
        }
    }
    stbtt_FreeSDF(sdf, nullptr);
    return g;
}

bool FontAtlas::Place(int w, int h, glm::ivec2& at) {
    if (shelfX_ + w + kPadding > size_) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > size_ || w + kPadding > size_) return false;
    at = {shelfX_ + kPadding, shelfY_ + kPadding};
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void FontAtlas::Grow() {
    if (size_ >= kMaxSize) return;
    // Doubling keeps every placed glyph at its texel position; only the image around it grows.
    const int bigger = size_ * 2;
    std::vector<uint8_t> grown(static_cast<size_t>(bigger) * static_cast<size_t>(bigger), 0);
    for (int row = 0; row < size_; ++row)
        std::memcpy(&grown[static_cast<size_t>(row) * static_cast<size_t>(bigger)],
                    &pixels_[static_cast<size_t>(row) * static_cast<size_t>(size_)],
                    static_cast<size_t>(size_));
    pixels_ = std::move(grown);
    // The old image becomes the top-left quarter; new shelves start below it.
    shelfY_ = size_;
    shelfX_ = 0;
    shelfHeight_ = 0;
    size_ = bigger;
    resized_ = true;
}

float FontAtlas::Kerning(char32_t left, char32_t right, bool bold) const {
    if (faces_.empty()) return 0;
    const Face& face = *faces_[bold ? 1 : 0];
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(left), static_cast<int>(right))) *
           face.scale;
}

bool FontAtlas::TakeDirtyRows(int& first, int& last) {
    if (dirtyFirst_ == dirtyLast_) return false;
    first = dirtyFirst_;
    last = dirtyLast_;
    dirtyFirst_ = dirtyLast_ = 0;
    return true;
}

bool FontAtlas::TakeResized() {
    const bool r = resized_;
    resized_ = false;
    return r;
}

} // namespace frontend
