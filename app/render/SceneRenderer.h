// SceneRenderer: draws the 3D scene seen by the main camera.
//
//   1. opaque mesh renderers, nearest first, depth written
//   2. transparent renderers and world-space labels, sorted back to front, blended
//   3. particle billboards of the frame's draw list, blended, depth tested
//
// Skinned meshes with non-zero blend-shape weights are deformed on the CPU each frame
// (position += delta * weight / 100, weights not clamped). Meshes are uploaded on first use and
// again when their version changes; buffers unused for a while are released.
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/FontTexture.h"
#include "app/render/ShaderProgram.h"

#include "platform/core/Object.h"
#include "platform/render/DrawList.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Camera;
class Label;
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
    // aspect comes from platform::Screen, which must match that framebuffer.
    void Draw(platform::Scene& scene, FontAtlas& atlas, FontTexture& fontTexture,
              const std::vector<platform::Billboard>& billboards);

    // The camera the frame is drawn with: the main camera, else the first enabled one.
    static platform::Camera* ViewCamera(platform::Scene& scene);

private:
    struct GpuMesh {
        platform::MeshPtr mesh; // kept so the address stays unique while cached
        uint32_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint64_t lastUsed = 0;
        size_t vertexCapacity = 0;
    };
    struct Item {
        const platform::Renderer* renderer = nullptr;
        const platform::Label* label = nullptr;
        float depth = 0; // distance along the view direction
    };

    GpuMesh* Upload(const platform::Renderer& renderer);
    void Fill(GpuMesh& gpu, const platform::Mesh& mesh, const std::vector<glm::vec3>& positions);
    // Returns the number of indices drawn.
    size_t DrawMesh(const platform::Renderer& renderer);
    void DrawLabel(const platform::Label& label, FontAtlas& atlas, FontTexture& fontTexture);
    void DrawBillboards(const std::vector<platform::Billboard>& billboards, const glm::mat4& view);
    void Evict();
    static void Release(GpuMesh& gpu);

    struct MeshUniforms {
        GLint model, normalMatrix, viewProjection, color, lit, toLight, lightColor, ambient, cameraPosition;
    };
    struct TextUniforms {
        GLint model, viewProjection, atlas, edge, outlineEdge, outlineColor;
    };

    ShaderProgram mesh_, text_, billboard_;
    MeshUniforms meshUniforms_{};
    TextUniforms textUniforms_{};
    GLint billboardViewProjection_ = -1;
    std::map<const platform::Mesh*, GpuMesh> meshes_;
    std::map<uint64_t, GpuMesh> skinned_; // by renderer id: deformed copies
    GLuint textVao_ = 0, textVbo_ = 0, billboardVao_ = 0, billboardVbo_ = 0;
    glm::mat4 viewProjection_{1};
    glm::vec3 cameraPosition_{0};
    uint64_t frame_ = 0;
    std::vector<float> scratch_;
};

} // namespace frontend
