#include "app/render/UiRenderer.h"

#include "app/render/Shaders.h"
#include "app/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace frontend {
namespace {

// Room around a quad's shape for the antialiased edge and for the shadow, which falls a little
// below the shape.
float Pad(const platform::UiQuad& q) {
    return 1.5f + (q.shadow > 0 ? q.shadow * 1.4f : 0.0f);
}

void Put(float (&out)[4], const platform::Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = std::clamp(c.a, 0.0f, 1.0f);
}

} // namespace

UiRenderer::~UiRenderer() {
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
}

bool UiRenderer::Init(std::string& error) {
    // The two programs nearly every frame uses; the others come when first drawn.
    if (!Use(kGlyphVariant, error) || !Use(ShapeVariant(0, false), error)) return false;
    static_assert(sizeof(Vertex) == 19 * sizeof(float), "the attributes below cover the vertex");
    gl::MakeFloatVertexArray({4, 4, 3, 4, 4}, vao_, vbo_);
    gl::BindVertexArray(0);
    return true;
}

UiRenderer::Program* UiRenderer::Use(int variant, std::string& error) {
    static_assert(static_cast<int>(platform::IconKind::Check) + 1 == kShapes, "a program for every icon");
    Program& p = programs_[static_cast<size_t>(variant)];
    if (!p.program.Id()) {
        bool built = false;
        if (variant == kFlatVariant) {
            built = p.program.Build("interface flat inside", shaders::kUiVertex, shaders::kUiSolidFragment,
                                    error);
        } else {
            shaders::UiVariant v;
            v.glyph = variant == kGlyphVariant;
            if (!v.glyph) {
                v.shape = (variant - 1) / 2;
                v.shadow = (variant - 1) % 2 == 1;
            }
            const std::string name =
                v.glyph ? std::string("interface glyph")
                        : "interface shape " + std::to_string(v.shape) + (v.shadow ? " with shadow" : "");
            built = p.program.Build(name, shaders::kUiVertex, shaders::UiFragment(v), error);
        }
        if (!built) return nullptr;
        p.screen = p.program.Uniform("uScreen");
        p.atlas = p.program.Uniform("uAtlas");
        p.veil = p.program.Uniform("uVeil");
    }
    p.program.Use();
    return &p;
}

void UiRenderer::Emit(int variant, bool blend, glm::vec2 min, glm::vec2 max, const Vertex& prototype,
                      glm::vec2 centre, glm::vec2 uvMin, glm::vec2 uvMax) {
    if (!(max.x > min.x && max.y > min.y)) return;
    if (runs_.empty() || runs_.back().variant != variant || runs_.back().blend != blend)
        runs_.push_back({variant, blend, static_cast<GLint>(vertices_.size()), 0});
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& k : corners) {
        Vertex v = prototype;
        const glm::vec2 p = min + (max - min) * k;
        const glm::vec2 uv = uvMin + (uvMax - uvMin) * k;
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.local[0] = p.x - centre.x;
        v.local[1] = p.y - centre.y;
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        vertices_.push_back(v);
    }
    runs_.back().count += 6;
}

bool UiRenderer::Reach(const platform::UiItem& item, glm::vec2& lo, glm::vec2& hi) {
    if (item.kind != platform::UiItem::Kind::Quad) return false;
    const platform::UiQuad& q = item.quad;
    const float pad = Pad(q);
    lo = glm::min(q.min, q.max) - glm::vec2(pad);
    hi = glm::max(q.min, q.max) + glm::vec2(pad);
    return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y);
}

void UiRenderer::AddQuad(const platform::UiQuad& q) {
    const glm::vec2 lo = glm::min(q.min, q.max), hi = glm::max(q.min, q.max);
    const glm::vec2 half = (hi - lo) * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    const float shadow = std::max(q.shadow, 0.0f);
    const float border = std::max(q.borderWidth, 0.0f);
    if (q.color.a <= 0 && (border <= 0 || q.borderColor.a <= 0) && shadow <= 0) return;
    const float shortest = std::min(half.x, half.y);
    int shape = 0;
    float radius = 0;
    switch (q.shape) {
    case platform::SpriteShape::Rect:
        break;
    case platform::SpriteShape::RoundedRect:
        radius = std::clamp(q.cornerRadius, 0.0f, shortest);
        break;
    case platform::SpriteShape::Circle:
        radius = shortest;
        break;
    case platform::SpriteShape::Icon:
        shape = static_cast<int>(q.icon);
        if (shape <= 0 || shape >= kShapes) return; // no icon: nothing to draw
        break;
    }
    Vertex v{};
    v.half[0] = half.x;
    v.half[1] = half.y;
    v.shape[0] = radius;
    v.shape[1] = border;
    v.shape[2] = shadow;
    Put(v.color, q.color);
    Put(v.borderColor, q.borderColor);
    const float pad = Pad(q);
    const int variant = ShapeVariant(shape, shadow > 0);
    if (shape == 0 && splitBoxes && AddSplitBox(variant, lo, hi, pad, radius, border, shadow, v)) return;
    const glm::vec2 centre = (lo + hi) * 0.5f;
    Emit(variant, true, lo - glm::vec2(pad), hi + glm::vec2(pad), v, centre, {0, 0}, {0, 0});
}

bool UiRenderer::AddSplitBox(int variant, glm::vec2 lo, glm::vec2 hi, float pad, float radius, float border,
                             float shadow, const Vertex& prototype) {
    const glm::vec2 centre = (lo + hi) * 0.5f;
    const glm::vec2 half = (hi - lo) * 0.5f;
    const float alpha = prototype.color[3];
    const bool opaque = alpha >= 1.0f;
    // The box program's distance d is at most -in wherever the flat colour holds: inside the
    // border and the half pixel of antialiasing; for a translucent fill also where its shadow,
    // cast 0.35 shadow lower and fading over a shadow either side, is at its full strength
    // (the distance changes by at most the distance moved). An opaque fill hides its shadow.
    float in = border + 0.5f;
    if (shadow > 0 && !opaque) in = std::max(in, shadow * 1.35f);
    // A point within half - max(radius, in) of the centre on both axes is that deep inside; so is
    // one within half - in on one axis and half - max(radius, in) on the other. The flat inside
    // is that cross: a column the full inner height and the two arms of the row beside it.
    const glm::vec2 inner = half - glm::vec2(in);
    const glm::vec2 straight = half - glm::vec2(std::max(radius, in));
    if (straight.x <= 0 || straight.y <= 0) return false;
    const float flat = 4 * straight.x * inner.y + 4 * (inner.x - straight.x) * straight.y;
    if (flat < kMinFlatPixels) return false;

    // Grid lines from outside in; the frame's pieces and the flat ones share them exactly, so
    // every pixel is drawn once.
    const float xs[6] = {lo.x - pad,         centre.x - inner.x, centre.x - straight.x, centre.x + straight.x,
                         centre.x + inner.x, hi.x + pad};
    const float ys[6] = {lo.y - pad,         centre.y - inner.y, centre.y - straight.y, centre.y + straight.y,
                         centre.y + inner.y, hi.y + pad};
    auto cell = [&](int x0, int x1, int y0, int y1, int cellVariant, bool blend, const Vertex& v) {
        Emit(cellVariant, blend, {xs[x0], ys[y0]}, {xs[x1], ys[y1]}, v, centre, {0, 0}, {0, 0});
    };
    // The edge, the border and the shadow: the bands below and above, the sides between them,
    // and the four corner pieces between the arms of the cross.
    cell(0, 5, 0, 1, variant, true, prototype);
    cell(0, 5, 4, 5, variant, true, prototype);
    cell(0, 1, 1, 4, variant, true, prototype);
    cell(4, 5, 1, 4, variant, true, prototype);
    cell(1, 2, 1, 2, variant, true, prototype);
    cell(3, 4, 1, 2, variant, true, prototype);
    cell(1, 2, 3, 4, variant, true, prototype);
    cell(3, 4, 3, 4, variant, true, prototype);
    // The flat inside: the fill, and under a translucent fill its shadow at full strength, as
    // the box program adds it (0.3 of the fill's alpha, behind the fill).
    Vertex solid = prototype;
    solid.borderColor[0] = solid.borderColor[1] = solid.borderColor[2] = 0;
    solid.borderColor[3] = shadow > 0 && !opaque ? 0.3f * alpha * (1.0f - alpha) : 0.0f;
    cell(2, 3, 1, 4, kFlatVariant, !opaque, solid);
    cell(1, 2, 2, 3, kFlatVariant, !opaque, solid);
    cell(3, 4, 2, 3, kFlatVariant, !opaque, solid);
    return true;
}

void UiRenderer::AddText(const platform::UiText& t, FontAtlas& atlas) {
    if (t.text.empty() || t.pixelSize <= 0) return;
    const glm::vec2 lo = glm::min(t.min, t.max), hi = glm::max(t.min, t.max);
    TextStyle style;
    style.lineHeight = t.pixelSize;
    style.color = t.color;
    style.bold = t.bold;
    style.richText = t.richText;
    style.alignment = t.alignment;
    style.verticalAlignment = t.verticalAlignment;
    TextBlock block = LayoutText(atlas, t.text, style);
    const float boxWidth = hi.x - lo.x;
    if (t.shrinkToFit && boxWidth > 0 && block.Width() > boxWidth) {
        style.lineHeight *= boxWidth / block.Width();
        block = LayoutText(atlas, t.text, style);
    }
    glm::vec2 anchor;
    switch (t.alignment) {
    case platform::TextAlignment::Left:
        anchor.x = lo.x;
        break;
    case platform::TextAlignment::Center:
        anchor.x = (lo.x + hi.x) * 0.5f;
        break;
    case platform::TextAlignment::Right:
        anchor.x = hi.x;
        break;
    }
    switch (t.verticalAlignment) {
    case platform::TextVerticalAlignment::Top:
        anchor.y = hi.y;
        break;
    case platform::TextVerticalAlignment::Middle:
        anchor.y = (lo.y + hi.y) * 0.5f;
        break;
    case platform::TextVerticalAlignment::Bottom:
        anchor.y = lo.y;
        break;
    }
    // Whole-pixel baselines keep small text crisp.
    anchor = glm::round(anchor);
    float outlineEdge = 1.0f;
    if (t.outlineWidth > 0 && block.unitsPerAtlasPixel > 0) {
        const float atlasPixels =
            std::min(t.outlineWidth / block.unitsPerAtlasPixel, FontAtlas::kSpread - 1.0f);
        outlineEdge = FontAtlas::kEdgeValue - atlasPixels * FontAtlas::kValuePerPixel;
    }
    for (const LaidGlyph& g : block.glyphs) {
        Vertex v{};
        Put(v.color, g.color);
        Put(v.borderColor, t.outlineColor);
        v.shape[0] = FontAtlas::kEdgeValue;
        v.shape[1] = outlineEdge;
        Emit(kGlyphVariant, true, anchor + g.min, anchor + g.max, v, anchor, g.uvMin, g.uvMax);
    }
}

bool UiRenderer::Draw(std::span<const platform::UiItem> items, glm::ivec2 size, FontAtlas& atlas,
                      FontTexture& fontTexture, std::string& error, glm::vec4 veil) {
    vertices_.clear();
    runs_.clear();
    for (const platform::UiItem& item : items) {
        if (item.kind == platform::UiItem::Kind::Quad)
            AddQuad(item.quad);
        else
            AddText(item.text, atlas);
    }
    if (cutHidden) CutHidden();
    if (vertices_.empty()) return true;
    fontTexture.Sync(atlas);
    fontTexture.Bind();
    return DrawRuns(size, veil, error);
}

double UiRenderer::LastOpaquePixels() const {
    // Emit's quads: corner 0 is the low one, corner 2 the high one.
    double pixels = 0;
    for (const Run& run : runs_)
        for (GLint q = run.first; !run.blend && q < run.first + run.count; q += 6) {
            const Vertex& lo = vertices_[static_cast<size_t>(q)];
            const Vertex& hi = vertices_[static_cast<size_t>(q) + 2];
            pixels +=
                static_cast<double>(hi.position[0] - lo.position[0]) * (hi.position[1] - lo.position[1]);
        }
    return pixels;
}

void UiRenderer::Append(std::vector<Vertex>& vertices, std::vector<Run>& runs, const Run& like,
                        const Vertex* six) {
    if (runs.empty() || runs.back().variant != like.variant || runs.back().blend != like.blend)
        runs.push_back({like.variant, like.blend, static_cast<GLint>(vertices.size()), 0});
    vertices.insert(vertices.end(), six, six + 6);
    runs.back().count += 6;
}

void UiRenderer::CutHidden() {
    // Emit's quads: corner 0 is the low one, corner 2 the high one.
    insides_.clear();
    for (const Run& run : runs_)
        for (GLint q = run.first; !run.blend && q < run.first + run.count; q += 6) {
            const Vertex* v = &vertices_[static_cast<size_t>(q)];
            insides_.push_back({{v[0].position[0], v[0].position[1]}, {v[2].position[0], v[2].position[1]}});
        }
    if (insides_.size() < 2) return;
    // A quad covers the pixel centres within [lo, hi) on each axis (the rasteriser's rule for
    // shared edges), so the pieces of a box around another, whose edges they share, cover
    // exactly the centres the box covers and the other does not.
    auto subtract = [](const Box& p, const Box& b, std::vector<Box>& out) {
        if (!(b.lo.x < p.hi.x && p.lo.x < b.hi.x && b.lo.y < p.hi.y && p.lo.y < b.hi.y)) {
            out.push_back(p);
            return;
        }
        const float y0 = std::max(p.lo.y, b.lo.y), y1 = std::min(p.hi.y, b.hi.y);
        const Box parts[4] = {{p.lo, {p.hi.x, b.lo.y}},
                              {{p.lo.x, b.hi.y}, p.hi},
                              {{p.lo.x, y0}, {b.lo.x, y1}},
                              {{b.hi.x, y0}, {p.hi.x, y1}}};
        for (const Box& part : parts)
            if (part.hi.x > part.lo.x && part.hi.y > part.lo.y) out.push_back(part);
    };
    // Beyond this many pieces a box is drawn whole.
    constexpr size_t kMostPieces = 32;
    cutVertices_.clear();
    cutRuns_.clear();
    size_t next = 0; // the next inside, in drawing order
    for (const Run& run : runs_) {
        for (GLint q = run.first; q < run.first + run.count; q += 6) {
            const Vertex* six = &vertices_[static_cast<size_t>(q)];
            if (run.blend) {
                Append(cutVertices_, cutRuns_, run, six);
                continue;
            }
            pieces_.assign(1, insides_[next]);
            for (size_t later = next + 1; later < insides_.size() && !pieces_.empty(); ++later) {
                cut_.clear();
                for (const Box& piece : pieces_)
                    subtract(piece, insides_[later], cut_);
                pieces_.swap(cut_);
                if (pieces_.size() > kMostPieces) {
                    pieces_.assign(1, insides_[next]);
                    break;
                }
            }
            ++next;
            // Each piece as the quad was made: its corners, and its place from the box's centre.
            const glm::vec2 centre(six[0].position[0] - six[0].local[0],
                                   six[0].position[1] - six[0].local[1]);
            const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
            for (const Box& piece : pieces_) {
                Vertex made[6];
                for (int k = 0; k < 6; ++k) {
                    made[k] = six[k];
                    const glm::vec2 p = piece.lo + (piece.hi - piece.lo) * corners[k];
                    made[k].position[0] = p.x;
                    made[k].position[1] = p.y;
                    made[k].local[0] = p.x - centre.x;
                    made[k].local[1] = p.y - centre.y;
                }
                Append(cutVertices_, cutRuns_, run, made);
            }
        }
    }
    vertices_.swap(cutVertices_);
    runs_.swap(cutRuns_);
}

bool UiRenderer::DrawRuns(glm::ivec2 size, glm::vec4 veil, std::string& error) {
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                   vertices_.data(), GL_STREAM_DRAW);
    bool ok = true;
    int blending = -1; // unknown
    for (const Run& run : runs_) {
        const Program* p = Use(run.variant, error);
        if (!p) {
            ok = false;
            break;
        }
        if (blending != (run.blend ? 1 : 0)) {
            if (run.blend)
                gl::Enable(GL_BLEND);
            else
                gl::Disable(GL_BLEND);
            blending = run.blend ? 1 : 0;
        }
        gl::Uniform2f(p->screen, static_cast<float>(size.x), static_cast<float>(size.y));
        gl::Uniform1i(p->atlas, 0);
        gl::Uniform4f(p->veil, veil.r, veil.g, veil.b, veil.a);
        gl::DrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    return ok;
}

bool UiRenderer::WarmUp(int count, glm::ivec2 size, FontAtlas& atlas, FontTexture& fontTexture,
                        std::string& error) {
    vertices_.clear();
    runs_.clear();
    // One transparent pixel in the corner per program, in the state its real draws use: glyphs
    // sample the atlas, every program blends, and the flat one draws opaque insides unblended too.
    Vertex v{};
    v.half[0] = v.half[1] = 0.5f;
    v.shape[0] = FontAtlas::kEdgeValue;
    v.shape[1] = 1.0f;
    v.shape[2] = 1.0f;
    int added = 0;
    for (; warmed_ < kVariants && added < count; ++warmed_, ++added) {
        Emit(warmed_, true, {0, 0}, {1, 1}, v, {0.5f, 0.5f}, {0, 0}, {0, 0});
        if (warmed_ == kFlatVariant) Emit(warmed_, false, {0, 0}, {1, 1}, v, {0.5f, 0.5f}, {0, 0}, {0, 0});
    }
    if (vertices_.empty()) return true;
    fontTexture.Sync(atlas);
    fontTexture.Bind();
    return DrawRuns(size, glm::vec4(0), error);
}

} // namespace frontend
