// SceneRenderer: draws the 3D scene seen by the main camera.
//
//   1. opaque mesh renderers, nearest first, depth written
//   2. transparent renderers and world-space labels, sorted back to front, blended
//   3. particle billboards of the frame's draw list, blended, depth tested
//
// What it draws is found in one walk over the scene a frame, into lists kept from frame to frame;
// a frame drawn again in several rectangles walks, sorts and lays out once. The labels' glyph
// quads, placed in the world on the CPU, go into one vertex buffer a frame, back to front; labels
// that follow one another in that order (no transparent mesh between them) are one draw call, so
// they blend as if drawn one by one. Their layout comes from the atlas's cache (TextLayout.h). A
// drawn frame allocates nothing once every mesh, text and list has been seen.
//
// Skinned meshes with non-zero blend-shape weights are deformed on the CPU once a frame
// (position += delta * weight / 100, weights not clamped). Meshes are uploaded on first use and
// again when their version changes; buffers unused for a while are released.
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/FontTexture.h"
#include "app/render/PixelRect.h"
#include "app/render/ShaderProgram.h"

#include "platform/core/Object.h"
#include "platform/render/DrawList.h"
#include "platform/render/Mesh.h"

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Camera;
class Label;
class Light;
class Renderer;
class Scene;
} // namespace platform

namespace frontend {

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Clears to the camera's background and draws into the bound framebuffer. The camera's
    // aspect comes from platform::Screen, which must match that framebuffer. `veil`: a
    // premultiplied colour laid over the whole picture as it is drawn (background and fragments
    // alike, as a blended full-screen quad of it would); zero for none.
    void Draw(platform::Scene& scene, FontAtlas& atlas, FontTexture& fontTexture,
              const std::vector<platform::Billboard>& billboards, glm::vec4 veil = glm::vec4(0));
    // The same picture drawn again only within some rectangles: Prepare walks the scene, sorts it
    // and lays out its labels and particles once, and each DrawWithin clears and draws within one
    // rectangle (the caller's scissor lets only its pixels through), leaving out the meshes whose
    // bounds reach none of its pixels. Other drawing may come between; the next Prepare or Draw
    // starts another frame.
    void Prepare(platform::Scene& scene, FontAtlas& atlas, FontTexture& fontTexture,
                 const std::vector<platform::Billboard>& billboards, glm::vec4 veil = glm::vec4(0));
    void DrawWithin(const PixelRect& within, FontAtlas& atlas, FontTexture& fontTexture);

    // The camera the frame is drawn with: the main camera, else the first enabled one.
    static platform::Camera* ViewCamera(platform::Scene& scene);

    // What the last frame drew (in all its rectangles), for tests and measurements.
    struct FrameStats {
        int meshDraws = 0;  // draw calls of mesh renderers, opaque and transparent
        int labels = 0;     // world labels with something to draw
        int labelDraws = 0; // the draw calls they took
        int billboardDraws = 0;
        int DrawCalls() const { return meshDraws + labelDraws + billboardDraws; }
    };
    const FrameStats& LastFrame() const { return stats_; }

private:
    struct GpuMesh {
        platform::MeshPtr mesh; // kept so the address stays unique while cached
        uint32_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint64_t lastUsed = 0;
        size_t vertexCapacity = 0;
        glm::vec3 lo{0}, hi{0}; // bounds of the uploaded positions
    };
    struct Item {
        const platform::Renderer* renderer = nullptr;
        const platform::Label* label = nullptr;
        float depth = 0;    // distance along the view direction
        uint32_t order = 0; // in the scene walk, renderers before labels: equal depths keep it
    };
    // A glyph corner of a world label, in the world.
    struct LabelVertex {
        float position[3];
        float uv[2];
        float color[4];
        float outlineColor[4];
        float outlineEdge; // field value of the outline's outer edge (>= the glyph edge: none)
    };

    GpuMesh* Upload(const platform::Renderer& renderer);
    void Fill(GpuMesh& gpu, const platform::Mesh& mesh, const std::vector<glm::vec3>& positions);
    // Returns the number of indices drawn.
    size_t DrawMesh(const platform::Renderer& renderer);
    // Whether the mesh's bounds at `model` reach none of within_'s pixels.
    bool OutsideWithin(const GpuMesh& gpu, const glm::mat4& model) const;
    // Walks the scene once: the view camera, the light, renderers and labels.
    void Collect(platform::Scene& scene);
    // A blended step of the frame, back to front: a transparent mesh, or (no renderer) the run of
    // labels batched_[from, to) between two of them, drawn together.
    struct Step {
        const platform::Renderer* renderer = nullptr;
        uint32_t from = 0, to = 0;
    };
    // The frame's clear and draws, within `within` when given.
    void DrawPrepared(const PixelRect* within, FontAtlas& atlas, FontTexture& fontTexture);
    // Adds a label's glyphs to the frame's. When laying the label out rebuilds the atlas (new
    // characters that did not fit), the glyphs already laid out point at old places in it: all
    // are laid out again (LayLabelsAgain).
    void AddLabel(const platform::Label& label, FontAtlas& atlas);
    void LayLabelsAgain(FontAtlas& atlas);
    void AppendGlyphs(const platform::Label& label, FontAtlas& atlas);
    void UploadLabels(FontAtlas& atlas, FontTexture& fontTexture);
    void DrawLabels(const Step& run, FontTexture& fontTexture);
    void PrepareBillboards(const std::vector<platform::Billboard>& billboards, const glm::mat4& view);
    void DrawBillboards();
    void Evict();
    static void Release(GpuMesh& gpu);

    struct MeshUniforms {
        GLint model, normalMatrix, viewProjection, color, lit, toLight, lightColor, ambient, cameraPosition;
    };
    struct TextUniforms {
        GLint viewProjection, atlas, edge;
    };

    ShaderProgram mesh_, text_, billboard_;
    const PixelRect* within_ = nullptr; // of the drawing under way
    MeshUniforms meshUniforms_{};
    TextUniforms textUniforms_{};
    GLint billboardViewProjection_ = -1;
    std::array<GLint, 3> veilUniforms_{-1, -1, -1}; // uVeil of the mesh, text and billboard programs
    std::map<const platform::Mesh*, GpuMesh> meshes_;
    std::map<uint64_t, GpuMesh> skinned_; // by renderer id: deformed copies
    GLuint textVao_ = 0, textVbo_ = 0, billboardVao_ = 0, billboardVbo_ = 0;
    glm::mat4 viewProjection_{1};
    glm::vec3 cameraPosition_{0};
    uint64_t frame_ = 0;
    std::vector<float> scratch_;
    std::vector<glm::vec3> deformed_; // a skinned mesh's positions with its blend shapes
    // The frame's walk and draw lists, kept for their capacity.
    platform::Camera* camera_ = nullptr;
    const platform::Light* light_ = nullptr;
    std::vector<const platform::Renderer*> renderers_;
    std::vector<const platform::Label*> labels_;
    std::vector<Item> opaque_, blended_;
    std::vector<Step> steps_;
    std::vector<LabelVertex> labelVertices_;      // the frame's labels' glyphs
    std::vector<const platform::Label*> batched_; // those labels, back to front
    std::vector<GLint> labelStarts_;              // the first vertex of each
    uint32_t labelsGeneration_ = 0;               // of the atlas they were laid out in
    GLsizei billboardVertices_ = 0;               // uploaded by Prepare
    glm::vec3 clear_{0};
    std::vector<Item> billboardOrder_; // depth and index of each billboard
    FrameStats stats_;
};

} // namespace frontend
