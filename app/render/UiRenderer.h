// UiRenderer: draws the frame's screen-space interface items (DrawList::ui) over the scene, in
// list order: shapes as antialiased distance functions and text from the font atlas. Each kind of
// item (glyph, box, each icon, with or without shadow) has a program of its own; a run of items of
// one kind is one draw. A large box (a card, a veil, a tile) pays for its distance function only
// along its edges and its shadow: its inside is one flat colour, drawn without blending when it
// is opaque, with the same pixels.
//
// An opaque flat inside is drawn without blending, so it hides whatever was drawn before it: the
// parts of earlier opaque insides it covers are left out (cut around it), which is most of a
// card's inside under its opaque tiles.
//
// A software rasteriser compiles each program for the pipeline state of its first draw, which
// takes milliseconds; WarmUp draws every program once, invisibly, so that no later frame pays.
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/FontTexture.h"
#include "app/render/ShaderProgram.h"

#include "platform/render/DrawList.h"

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

namespace frontend {

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(std::string& error);
    // Draws into the bound framebuffer of `size` pixels (origin bottom left). `veil`: a
    // premultiplied colour laid over each item as it is drawn, for items under a veil folded into
    // the picture (what they are drawn over is veiled already); zero for none. False when a
    // program does not build.
    bool Draw(std::span<const platform::UiItem> items, glm::ivec2 size, FontAtlas& atlas,
              FontTexture& fontTexture, std::string& error, glm::vec4 veil = glm::vec4(0));
    // Builds the next `count` programs not drawn yet and draws each once, one pixel in the
    // bound framebuffer (of `size` pixels)'s corner, in the state the interface draws in (the flat program
    // also without blending). That pixel may change: call it before the frame's picture is drawn. False with
    // `error` when a program does not build.
    bool WarmUp(int count, glm::ivec2 size, FontAtlas& atlas, FontTexture& fontTexture, std::string& error);
    bool Warm() const { return warmed_ == kVariants; }

    // The pixels a quad item may draw (its shape, the antialiased edge and its shadow), origin
    // bottom left; false for text, whose glyphs may pass its box.
    static bool Reach(const platform::UiItem& item, glm::vec2& lo, glm::vec2& hi);

    // Smallest flat inside, in pixels, for which a box is drawn as edges plus a flat inside.
    static constexpr float kMinFlatPixels = 64 * 64;
    // Off: every box is one quad of its own program (the reference the split look is held to).
    bool splitBoxes = true;
    // Off: opaque insides are drawn whole even where later ones cover them (the reference the
    // cut ones are held to).
    bool cutHidden = true;
    // The pixels the last Draw filled opaque (flat insides), for tests and measurements.
    double LastOpaquePixels() const;

private:
    struct Vertex {
        float position[2], local[2];
        float half[2], uv[2];
        float shape[3]; // corner radius, border width, shadow; for glyphs the fill and outline edges
        float color[4];
        float borderColor[4];
    };
    // Programs by variant: the glyph's, then two (without and with shadow) per shape, then the
    // flat inside of boxes.
    static constexpr int kShapes = 12; // the box and platform::IconKind's icons
    static constexpr int kGlyphVariant = 0;
    static constexpr int kFlatVariant = 1 + kShapes * 2;
    static constexpr int kVariants = kFlatVariant + 1;
    static int ShapeVariant(int shape, bool shadow) { return 1 + shape * 2 + (shadow ? 1 : 0); }
    struct Program {
        ShaderProgram program;
        GLint screen = -1, atlas = -1, veil = -1;
    };
    // A run of vertices drawn with one program.
    struct Run {
        int variant;
        bool blend;
        GLint first;
        GLsizei count;
    };

    void AddQuad(const platform::UiQuad& quad);
    // A box as its edge and shadow bands plus its flat inside; false (nothing added) when the
    // inside is too small to be worth it.
    bool AddSplitBox(int variant, glm::vec2 lo, glm::vec2 hi, float pad, float radius, float border,
                     float shadow, const Vertex& prototype);
    void AddText(const platform::UiText& text, FontAtlas& atlas);
    void Emit(int variant, bool blend, glm::vec2 min, glm::vec2 max, const Vertex& prototype,
              glm::vec2 centre, glm::vec2 uvMin, glm::vec2 uvMax);
    // Leaves out the parts of opaque insides that later opaque insides cover.
    void CutHidden();
    // Adds six vertices to `vertices` in a run of `runs`.
    static void Append(std::vector<Vertex>& vertices, std::vector<Run>& runs, const Run& like,
                       const Vertex* six);
    // Uploads the vertices and draws the runs; the blend state is left off.
    bool DrawRuns(glm::ivec2 size, glm::vec4 veil, std::string& error);
    Program* Use(int variant, std::string& error);

    std::array<Program, kVariants> programs_;
    int warmed_ = 0; // variants [0, warmed_) have been drawn once
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    // CutHidden's: the opaque insides' boxes in drawing order, pieces of one being cut, and the
    // vertices and runs made, kept for their room.
    struct Box {
        glm::vec2 lo, hi;
    };
    std::vector<Box> insides_;
    std::vector<Box> pieces_, cut_;
    std::vector<Vertex> cutVertices_;
    std::vector<Run> cutRuns_;
};

} // namespace frontend
