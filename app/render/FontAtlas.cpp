#include "app/render/FontAtlas.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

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
    std::string data;
    stbtt_fontinfo info{};
    float scale = 1;
};

namespace {
constexpr int kPadding = 1; // empty texels between glyphs so bilinear samples never bleed
constexpr int kMaxSize = 4096;
uint64_t GlyphKey(char32_t codepoint, bool bold) {
    return (static_cast<uint64_t>(codepoint) << 1) | (bold ? 1 : 0);
}

// A cheap fingerprint of a file's contents (FNV-1a over 8-byte words, folded), so that a prebuilt
// atlas is used only with the very fonts it was made from.
uint64_t Fingerprint(std::string_view bytes, uint64_t h) {
    constexpr uint64_t kPrime = 0x100000001b3ull;
    auto mix = [&](uint64_t word) {
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    };
    mix(bytes.size());
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        mix(word);
    }
    for (; i < bytes.size(); ++i)
        mix(static_cast<unsigned char>(bytes[i]));
    return h;
}

// The whole of a file, read at once into a buffer of its size; false when it cannot be read.
template <typename Bytes> bool ReadFile(const std::string& path, Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

// The prebuilt atlas file: the image, the glyph table, then a header, in the machine's byte
// order (it is made and read on the same machine). The image comes first so that the buffer the
// file is read into becomes the atlas image as it is.
constexpr char kMagic[8] = {'K', 'R', 'A', 'T', 'L', 'A', 'S', '1'};
struct FileHeader {
    char magic[8];
    uint64_t fontKey;
    int32_t glyphPixels, spread, size, shelfX, shelfY, shelfHeight, glyphCount, unused;
};
struct FileGlyph {
    uint64_t key;
    float minX, minY, maxX, maxY, advance;
    int32_t x, y, width, height, unused;
};
static_assert(sizeof(FileHeader) == 48 && sizeof(FileGlyph) == 48, "no padding: the structs are the file");
} // namespace

FontAtlas::FontAtlas() {
    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
}
FontAtlas::~FontAtlas() = default;

std::string FontAtlas::FontPath(bool bold) {
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string FontAtlas::PrebuiltPath() {
    // Installed, it lies beside the designer data; in the build tree, where the build made it.
    if (const std::string& installed = platform::Resources::InstalledDataPath(); !installed.empty()) {
        const std::string path = platform::Files::Join(installed, kPrebuiltFileName);
        if (platform::Files::Exists(path)) return path;
    }
#ifdef KEYRINGS_FONT_ATLAS_FILE
    return KEYRINGS_FONT_ATLAS_FILE;
#else
    return {};
#endif
}

bool FontAtlas::Load(std::string& error, const std::string& prebuiltPath) {
    faces_.clear();
    ++generation_;
    fontKey_ = 0xcbf29ce484222325ull;
    for (bool bold : {false, true}) {
        const std::string path = FontPath(bold);
        auto face = std::make_unique<Face>();
        if (!ReadFile(path, face->data) || face->data.empty() ||
            !stbtt_InitFont(&face->info, reinterpret_cast<const unsigned char*>(face->data.data()), 0)) {
            error = "cannot read the font " + path + " (Debian package fonts-dejavu-core)";
            faces_.clear();
            return false;
        }
        face->scale = stbtt_ScaleForPixelHeight(&face->info, kGlyphPixels);
        fontKey_ = Fingerprint(face->data, fontKey_);
        faces_.push_back(std::move(face));
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&faces_[0]->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * faces_[0]->scale;
    descent_ = static_cast<float>(descent) * faces_[0]->scale;
    lineGap_ = static_cast<float>(gap) * faces_[0]->scale;
    if (std::vector<uint8_t> bytes; !prebuiltPath.empty() && ReadFile(prebuiltPath, bytes))
        Adopt(std::move(bytes));
    return true;
}

bool FontAtlas::Save(const std::string& path, std::string& error) const {
    if (faces_.empty() || full_) {
        error = "the atlas has no fonts loaded or is full";
        return false;
    }
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.glyphPixels = static_cast<int32_t>(kGlyphPixels);
    header.spread = kSpread;
    header.size = size_;
    header.shelfX = shelfX_;
    header.shelfY = shelfY_;
    header.shelfHeight = shelfHeight_;
    header.glyphCount = static_cast<int32_t>(glyphs_.size());
    header.fontKey = fontKey_;
    std::vector<FileGlyph> table;
    for (const auto& [key, g] : glyphs_)
        table.push_back({key, g.min.x, g.min.y, g.max.x, g.max.y, g.advance, g.pixel.x, g.pixel.y, g.extent.x,
                         g.extent.y, 0});
    std::sort(table.begin(), table.end(),
              [](const FileGlyph& a, const FileGlyph& b) { return a.key < b.key; });
    std::string bytes(reinterpret_cast<const char*>(pixels_.data()), pixels_.size());
    bytes.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(FileGlyph));
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    if (!platform::Files::WriteText(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Takes the image and glyphs of a prebuilt atlas file; false (and nothing changed) when the file
// is damaged or was made from other fonts or with other settings.
bool FontAtlas::Adopt(std::vector<uint8_t> bytes) {
    FileHeader header{};
    if (bytes.size() < sizeof header) return false;
    std::memcpy(&header, bytes.data() + bytes.size() - sizeof header, sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.fontKey != fontKey_ ||
        header.glyphPixels != static_cast<int32_t>(kGlyphPixels) || header.spread != kSpread)
        return false;
    const int size = header.size;
    const bool powerOfTwo = size >= 1 && (size & (size - 1)) == 0;
    if (!powerOfTwo || size > kMaxSize || header.glyphCount < 0 || header.shelfX < 0 ||
        header.shelfX > size || header.shelfY < 0 || header.shelfY > size || header.shelfHeight < 0 ||
        header.shelfHeight > size)
        return false;
    const size_t count = static_cast<size_t>(header.glyphCount);
    const size_t pixelCount = static_cast<size_t>(size) * static_cast<size_t>(size);
    if (bytes.size() != pixelCount + count * sizeof(FileGlyph) + sizeof header) return false;
    std::unordered_map<uint64_t, Glyph> glyphs;
    for (size_t i = 0; i < count; ++i) {
        FileGlyph f;
        std::memcpy(&f, bytes.data() + pixelCount + i * sizeof f, sizeof f);
        const bool inside = f.width >= 0 && f.height >= 0 && f.x >= 0 && f.y >= 0 && f.x <= size - f.width &&
                            f.y <= size - f.height;
        if (!inside) return false;
        Glyph g;
        g.min = {f.minX, f.minY};
        g.max = {f.maxX, f.maxY};
        g.pixel = {f.x, f.y};
        g.extent = {f.width, f.height};
        g.advance = f.advance;
        glyphs.emplace(f.key, g);
    }
    bytes.resize(pixelCount);
    pixels_ = std::move(bytes);
    glyphs_ = std::move(glyphs);
    size_ = size;
    shelfX_ = header.shelfX;
    shelfY_ = header.shelfY;
    shelfHeight_ = header.shelfHeight;
    dirtyFirst_ = dirtyLast_ = 0;
    resized_ = true;
    full_ = false;
    ++generation_;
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
    ++generation_;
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
