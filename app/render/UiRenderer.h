// UiRenderer: draws the frame's screen-space interface items (DrawList::ui) over the scene, in
// list order: shapes as antialiased distance functions and text from the font atlas. Each kind of
// item (glyph, box, each icon, with or without shadow) has a program of its own, made when first
// drawn; a run of items of one kind is one draw.
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/FontTexture.h"
#include "app/render/ShaderProgram.h"

#include "platform/render/DrawList.h"

#include <array>
#include <glm/glm.hpp>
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
    // Draws into the bound framebuffer of `size` pixels (origin bottom left). False when a
    // program does not build.
    bool Draw(const std::vector<platform::UiItem>& items, glm::ivec2 size, FontAtlas& atlas,
              FontTexture& fontTexture, std::string& error);

private:
    struct Vertex {
        float position[2], local[2];
        float half[2], uv[2];
        float shape[3]; // corner radius, border width, shadow; for glyphs the fill and outline edges
        float color[4];
        float borderColor[4];
    };
    // Programs by variant: the glyph's, then two (without and with shadow) per shape.
    static constexpr int kShapes = 12; // the box and platform::IconKind's icons
    static constexpr int kGlyphVariant = 0;
    static int ShapeVariant(int shape, bool shadow) { return 1 + shape * 2 + (shadow ? 1 : 0); }
    struct Program {
        ShaderProgram program;
        GLint screen = -1, atlas = -1;
    };
    // A run of vertices drawn with one program.
    struct Run {
        int variant;
        GLint first;
        GLsizei count;
    };

    void AddQuad(const platform::UiQuad& quad);
    void AddText(const platform::UiText& text, FontAtlas& atlas);
    void Emit(int variant, glm::vec2 min, glm::vec2 max, const Vertex& prototype, glm::vec2 centre,
              glm::vec2 uvMin, glm::vec2 uvMax);
    Program* Use(int variant, std::string& error);

    std::array<Program, 1 + kShapes * 2> programs_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
};

} // namespace frontend
