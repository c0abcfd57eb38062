// UiRenderer: draws the frame's screen-space interface items (DrawList::ui) over the scene, in
// list order, in one pass: shapes as antialiased distance functions and text from the font atlas.
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/FontTexture.h"
#include "app/render/ShaderProgram.h"

#include "platform/render/DrawList.h"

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
    // Draws into the bound framebuffer of `size` pixels (origin bottom left).
    void Draw(const std::vector<platform::UiItem>& items, glm::ivec2 size, FontAtlas& atlas,
              FontTexture& fontTexture);

private:
    struct Vertex {
        float position[2], local[2];
        float half[2], uv[2];
        float radius, border, shadow, kind;
        float color[4];
        float borderColor[4];
        float extra[4];
    };
    void AddQuad(const platform::UiQuad& quad);
    void AddText(const platform::UiText& text, FontAtlas& atlas);
    void Emit(glm::vec2 min, glm::vec2 max, const Vertex& prototype, glm::vec2 centre, glm::vec2 uvMin,
              glm::vec2 uvMax);

    ShaderProgram program_;
    GLint screen_ = -1, atlasUniform_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
};

} // namespace frontend
