/*
 * Draws a scene's meshes, its world labels and the given billboards in two phases. Prepare walks
 * the scene, sorts opaque items front to back and blended ones back to front, uploads label and
 * billboard vertices and sets the uniforms shared by a frame. DrawPrepared then clears and draws
 * from those lists, and can run again for a rectangle without a new walk. Mesh buffers are filled
 * at the draw itself and cached across frames. Init has to succeed before the first Prepare, and
 * the scene's objects have to outlive the draws, as the lists hold plain pointers to them.
 */
#include "app/render/SceneRenderer.h"

#include "app/render/Shaders.h"
#include "app/render/TextLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/render/LookDigest.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace frontend {
namespace {

// Counted in calls of Prepare: a mesh last drawn in frame 10 is released in frame 131, the first
// where the difference exceeds 120.
constexpr uint64_t kEvictAfterFrames = 120;

// The generation is part of the key, so an object that takes over a freed index does not find the
// buffers of the one before it. Index 1 with generation 2 gives 4294967298.
uint64_t KeyOf(platform::ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// Used when the scene has no light: from above, slightly from the left and the viewer's side.
const glm::vec3 kDefaultLightDirection = glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));

// Equal depths keep the walk's order, as a stable sort would, without its buffer.
template <class Item> bool NearerFirst(const Item& a, const Item& b) {
    return a.depth < b.depth || (a.depth == b.depth && a.order < b.order);
}
// Back to front, as blending needs. Depths 5, 9, 5 with orders 0, 1, 2 are drawn as orders 1, 0,
// 2.
template <class Item> bool FartherFirst(const Item& a, const Item& b) {
    return a.depth > b.depth || (a.depth == b.depth && a.order < b.order);
}

} // namespace

// Calls GL, so the context that made these objects has to be current still. Handles that are zero
// are skipped, which lets a renderer that never reached Init go away without a call through an
// unloaded pointer.
SceneRenderer::~SceneRenderer() {
    for (auto& [mesh, gpu] : meshes_)
        Release(gpu);
    for (auto& [id, gpu] : skinned_)
        Release(gpu);
    for (GLuint* vao : {&textVao_, &billboardVao_})
        if (*vao) gl::DeleteVertexArrays(1, vao);
    for (GLuint* vbo : {&textVbo_, &billboardVbo_})
        if (*vbo) gl::DeleteBuffers(1, vbo);
}

// The reset at the end makes a second Release harmless and lets Fill see that the buffers have to
// be made again.
void SceneRenderer::Release(GpuMesh& gpu) {
    if (gpu.vao) gl::DeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) gl::DeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) gl::DeleteBuffers(1, &gpu.ibo);
    gpu = {};
}

bool SceneRenderer::Init(std::string& error) {
    if (!mesh_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    if (!text_.Build("world labels", shaders::kTextVertex, shaders::kTextFragment, error)) return false;
    if (!billboard_.Build("billboard", shaders::kBillboardVertex, shaders::kBillboardFragment, error))
        return false;
    // Filled by position: the order here has to match the order of the struct's members, or a
    // value goes to the wrong uniform without an error.
    meshUniforms_ = {
        mesh_.Uniform("uModel"),      mesh_.Uniform("uNormalMatrix"), mesh_.Uniform("uViewProjection"),
        mesh_.Uniform("uColor"),      mesh_.Uniform("uLit"),          mesh_.Uniform("uToLight"),
        mesh_.Uniform("uLightColor"), mesh_.Uniform("uAmbient"),      mesh_.Uniform("uCameraPosition")};
    textUniforms_ = {text_.Uniform("uViewProjection"), text_.Uniform("uAtlas"), text_.Uniform("uEdge")};
    billboardViewProjection_ = billboard_.Uniform("uViewProjection");
    // Prepare uses these by index: 0 for meshes, 1 for labels, 2 for billboards.
    veilUniforms_ = {mesh_.Uniform("uVeil"), text_.Uniform("uVeil"), billboard_.Uniform("uVeil")};

    // Labels: position (3), atlas coordinate (2), colour (4), outline colour (4), outline edge (1).
    static_assert(sizeof(LabelVertex) == 14 * sizeof(float), "the attributes below cover the vertex");
    // The sizes add up to 14 floats, a stride of 56 bytes. A field added to LabelVertex needs its
    // size here and its attribute in the label shader.
    gl::MakeFloatVertexArray({3, 2, 4, 4, 1}, textVao_, textVbo_);
    // Billboards: position (3), corner in [-1, 1] (2), colour (4).
    gl::MakeFloatVertexArray({3, 2, 4}, billboardVao_, billboardVbo_);
    // Binding an index buffer is recorded in whatever vertex array is bound, so none is left bound
    // for later code to change.
    gl::BindVertexArray(0);
    return true;
}

// The first enabled camera tagged "MainCamera", else the first enabled one, else null. Collect
// picks by the same tag and enabled tests during its own walk, so a change to the rule belongs in
// both.
platform::Camera* SceneRenderer::ViewCamera(platform::Scene& scene) {
    platform::Camera* main = nullptr;
    platform::Camera* first = nullptr;
    scene.ForEachObjectOfType<platform::Camera>([&](platform::Camera& c) {
        if (!c.enabled()) return;
        if (!main && c.gameObject().tag == "MainCamera") main = &c;
        if (!first) first = &c;
    });
    return main ? main : first;
}

// Gathers in one walk what Prepare sorts. Destroyed and inactive objects are left out here, while
// disabled renderers and labels are still collected and dropped in Prepare.
void SceneRenderer::Collect(platform::Scene& scene) {
    renderers_.clear();
    labels_.clear();
    camera_ = nullptr;
    light_ = nullptr;
    // Room for every object of the scene, inactive ones too (pooled keys, hidden panels), taken
    // when a scene is built rather than in a later frame of play where more of them show.
    const size_t room = 2 * scene.Objects().size();
    // With 50 objects, each list gets room for 100 entries. This is no limit: a list that needs
    // more still grows.
    if (renderers_.capacity() < room) renderers_.reserve(room);
    if (labels_.capacity() < room) labels_.reserve(room);
    if (opaque_.capacity() < room) opaque_.reserve(room);
    if (blended_.capacity() < room) blended_.reserve(room);
    if (batched_.capacity() < room) batched_.reserve(room);
    if (labelStarts_.capacity() < room) labelStarts_.reserve(room);
    if (steps_.capacity() < room) steps_.reserve(room);
    platform::Camera* firstCamera = nullptr;
    for (const auto& object : scene.Objects()) {
        if (object->IsDestroyed() || !object->activeInHierarchy()) continue;
        for (const auto& component : object->Components()) {
            platform::Component* c = component.get();
            if (c->IsDestroyed()) continue;
            if (const auto* r = platform::ComponentCast<platform::Renderer>(c)) {
                renderers_.push_back(r);
            } else if (const auto* l = platform::ComponentCast<platform::Label>(c)) {
                labels_.push_back(l);
            } else if (auto* camera = platform::ComponentCast<platform::Camera>(c)) {
                if (!camera->enabled()) continue;
                if (!camera_ && object->tag == "MainCamera") camera_ = camera;
                if (!firstCamera) firstCamera = camera;
            } else if (const auto* light = platform::ComponentCast<platform::Light>(c)) {
                if (!light_) light_ = light;
            }
        }
    }
    // The fallback waits until the walk is over, as a tagged camera may come after an untagged
    // one.
    if (!camera_) camera_ = firstCamera;
}

// The null rectangle means that no mesh is skipped for its place on screen.
void SceneRenderer::Draw(platform::Scene& scene, FontAtlas& atlas, FontTexture& fontTexture,
                         const std::vector<platform::Billboard>& billboards, glm::vec4 veil) {
    Prepare(scene, atlas, fontTexture, billboards, veil);
    DrawPrepared(nullptr, atlas, fontTexture);
}

// Draws again what the last Prepare set up. The rectangle only lets meshes outside it be skipped:
// the clear, labels and billboards are not cut to it here, so pixels outside it survive only if
// the caller has the scissor test on.
void SceneRenderer::DrawWithin(const PixelRect& within, FontAtlas& atlas, FontTexture& fontTexture) {
    DrawPrepared(&within, atlas, fontTexture);
}

void SceneRenderer::Prepare(platform::Scene& scene, FontAtlas& atlas, FontTexture& fontTexture,
                            const std::vector<platform::Billboard>& billboards, glm::vec4 veil) {
    // Advanced here and not in DrawPrepared, so several draws after one Prepare count as the same
    // frame and Upload can reuse a mesh deformed for the first of them.
    ++frame_;
    stats_ = {};
    Collect(scene);
    const platform::Camera* camera = camera_;
    const platform::Color background =
        camera ? camera->backgroundColor : platform::Color(0.1f, 0.1f, 0.15f, 1);
    // The background under the veil as the fragments' programs fold it (Shaders.h).
    clear_ = glm::vec3(background.r, background.g, background.b) * (1 - veil.a) + glm::vec3(veil);
    opaque_.clear();
    blended_.clear();
    steps_.clear();
    labelVertices_.clear();
    batched_.clear();
    labelStarts_.clear();
    billboardVertices_ = 0;
    // The lists are empty by now, and DrawPrepared stops after its clear when there is no camera.
    // The caches still age, so a scene without a camera does not hold buffers for ever.
    if (!camera) return Evict();
    const glm::mat4 view = camera->ViewMatrix();
    viewProjection_ = camera->ProjectionMatrix() * view;
    cameraPosition_ = camera->transform().GetPosition();
    // View space looks down negative z, so the sign is turned: a point 5 units ahead has z = -5
    // and depth 5. Only an object's origin is measured, not its nearest triangle.
    auto viewDepth = [&](const glm::vec3& world) { return -(view * glm::vec4(world, 1)).z; };

    uint32_t order = 0;
    for (const platform::Renderer* r : renderers_) {
        if (!r->enabled() || !r->mesh || r->mesh->indices.empty()) continue;
        const platform::Material* m = r->DrawnMaterial();
        // No material counts as opaque; DrawMesh then draws it white and lit. A transparent one
        // with alpha 0 would change no pixel and is dropped.
        if (m && m->IsTransparent()) {
            if (m->color.a > 0)
                blended_.push_back({r, nullptr, viewDepth(r->transform().GetPosition()), order++});
        } else {
            opaque_.push_back({r, nullptr, viewDepth(r->transform().GetPosition()), order++});
        }
    }
    for (const platform::Label* l : labels_) {
        // Labels under a canvas are interface text, drawn by the interface.
        if (!l->enabled() || l->text.empty() || l->fontSize <= 0 ||
            dynamic_cast<const platform::RectTransform*>(&l->transform()))
            continue;
        // `order` runs on from the meshes, so at equal depth a blended mesh is drawn before a
        // label.
        blended_.push_back({nullptr, l, viewDepth(l->transform().GetPosition()), order++});
    }
    // Nearest opaque first, so that what they hide fails the depth test before it is shaded.
    std::sort(opaque_.begin(), opaque_.end(), NearerFirst<Item>);
    std::sort(blended_.begin(), blended_.end(), FartherFirst<Item>);
    // The blended in that order: meshes, and runs of labels between them, whose glyphs are laid
    // out here once and uploaded together.
    uint32_t runFrom = 0;
    // Ends the run of labels gathered since the last mesh, if there are any. Blended items A, L1,
    // L2, B, L3, with A and B meshes, become the steps A, labels 0 to 2, B, labels 2 to 3, the end
    // being exclusive.
    auto closeRun = [&] {
        const auto count = static_cast<uint32_t>(batched_.size());
        if (count > runFrom) steps_.push_back({nullptr, runFrom, count});
        runFrom = count;
    };
    for (const Item& item : blended_) {
        if (item.renderer) {
            closeRun();
            steps_.push_back({item.renderer, 0, 0});
        } else {
            AddLabel(*item.label, atlas);
        }
    }
    // The last run has no mesh after it to close it.
    closeRun();
    // Only after all labels are laid out: a rebuild of the atlas part way changes vertices already
    // appended.
    UploadLabels(atlas, fontTexture);
    PrepareBillboards(billboards, view);

    glm::vec3 lightDirection = kDefaultLightDirection;
    glm::vec3 lightColor(1.0f, 0.97f, 0.92f);
    glm::vec3 ambient(0.42f, 0.44f, 0.5f);
    if (const platform::Light* light = light_; light && light->enabled()) {
        lightDirection = glm::normalize(light->transform().Forward());
        lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        ambient = {light->ambient.r, light->ambient.g, light->ambient.b};
    }
    // Uniforms belong to the program in use, hence a Use before each group. They keep their values
    // when another program is used, so DrawPrepared need not set them again.
    billboard_.Use();
    gl::Uniform4f(veilUniforms_[2], veil.r, veil.g, veil.b, veil.a);
    gl::UniformMatrix4fv(billboardViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    mesh_.Use();
    gl::Uniform4f(veilUniforms_[0], veil.r, veil.g, veil.b, veil.a);
    gl::UniformMatrix4fv(meshUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    // Negated because the light's direction is the way it travels and the shader takes the way
    // towards it: the default becomes about (-0.35, 0.80, -0.50), up from the surface.
    gl::Uniform3f(meshUniforms_.toLight, -lightDirection.x, -lightDirection.y, -lightDirection.z);
    gl::Uniform3f(meshUniforms_.lightColor, lightColor.x, lightColor.y, lightColor.z);
    gl::Uniform3f(meshUniforms_.ambient, ambient.x, ambient.y, ambient.z);
    gl::Uniform3f(meshUniforms_.cameraPosition, cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
    text_.Use();
    gl::Uniform4f(veilUniforms_[1], veil.r, veil.g, veil.b, veil.a);
    gl::UniformMatrix4fv(textUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    gl::Uniform1i(textUniforms_.atlas, 0);
    gl::Uniform1f(textUniforms_.edge, FontAtlas::kEdgeValue);
    Evict();
}

// Expects a Prepare before it and may run several times after one. The state it sets is the same
// for each run, so no run depends on what the one before left behind.
void SceneRenderer::DrawPrepared(const PixelRect* within, FontAtlas& atlas, FontTexture& fontTexture) {
    gl::ClearColor(clear_.r, clear_.g, clear_.b, 1);
    gl::ClearDepthf(1);
    // glClear leaves depth alone while depth writes are off, so this has to come first.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera_) return;
    // Drawing between two rectangles may have added glyphs that rebuilt the atlas.
    if (atlas.Generation() != labelsGeneration_) {
        LayLabelsAgain(atlas);
        UploadLabels(atlas, fontTexture);
    }
    // Read by DrawMesh for the length of this call and reset at the end, since it points at the
    // caller's rectangle.
    within_ = within;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    mesh_.Use();
    // A software rasteriser starts on what it was given only at a flush: a flush every few
    // thousand triangles lets its threads draw while the rest is submitted.
    constexpr size_t kFlushIndices = 3 * 4096;
    size_t submitted = 0;
    for (const Item& item : opaque_) {
        // Counts indices, not meshes: at 12288, which is 4096 triangles, the flush comes. One mesh
        // of 5000 triangles reaches that alone; small ones add up to it.
        submitted += DrawMesh(*item.renderer);
        if (submitted >= kFlushIndices) {
            gl::Flush();
            submitted = 0;
        }
    }

    gl::Enable(GL_BLEND);
    // Premultiplied blending: the source is added whole and the target scaled by one minus the
    // source's alpha. A source of 0.3 with alpha 0.5 over 0.8 gives 0.3 + 0.4 = 0.7.
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still tested against the opaque depths but write none, so one cannot cut
    // out another that is drawn later; their order alone decides how they mix.
    gl::DepthMask(GL_FALSE);
    for (const Step& step : steps_) {
        if (step.renderer) {
            // Needed each time, as a run of labels before this step has switched to the text
            // program.
            mesh_.Use();
            DrawMesh(*step.renderer);
        } else {
            DrawLabels(step, fontTexture);
        }
    }
    // Billboards come after all the steps and are not sorted among them, so one blends over a
    // label or transparent mesh even when it is farther away.
    DrawBillboards();

    // Puts back the state changed above for whatever draws next. The depth mask matters most,
    // since a later depth clear would otherwise do nothing; FrontFace was changed mesh by mesh in
    // DrawMesh.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::FrontFace(GL_CCW);
    gl::BindVertexArray(0);
    within_ = nullptr;
}

// Uploads the given positions with the mesh's own normals, also when the positions are deformed.
// Indices go up only when the mesh's version has changed, so a face animated each frame sends its
// vertices alone.
void SceneRenderer::Fill(GpuMesh& gpu, const platform::Mesh& mesh, const std::vector<glm::vec3>& positions) {
    if (!gpu.vao) {
        // Position (3), normal (3).
        gl::MakeFloatVertexArray({3, 3}, gpu.vao, gpu.vbo);
        gl::GenBuffers(1, &gpu.ibo);
        // The new vertex array is still bound here, so it records this index buffer and DrawMesh
        // needs to bind only the array.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    }
    scratch_.resize(positions.size() * 6);
    for (size_t i = 0; i < positions.size(); ++i) {
        // A vertex without a normal gets one pointing up, which keeps the read within the mesh's
        // normals.
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        float* v = &scratch_[i * 6];
        v[0] = positions[i].x;
        v[1] = positions[i].y;
        v[2] = positions[i].z;
        v[3] = n.x;
        v[4] = n.y;
        v[5] = n.z;
    }
    // The box around the positions, in the mesh's own space; OutsideWithin projects it.
    gpu.lo = gpu.hi = positions.empty() ? glm::vec3(0) : positions.front();
    for (const glm::vec3& p : positions)
        gpu.lo = glm::min(gpu.lo, p), gpu.hi = glm::max(gpu.hi, p);
    gl::BindVertexArray(gpu.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    const auto bytes = static_cast<GLsizeiptr>(scratch_.size() * sizeof(float));
    // The same count and version fit the storage there already, so it is overwritten in place.
    // Otherwise new storage is made: 1000 vertices take 6000 floats, or 24000 bytes.
    if (positions.size() == gpu.vertexCapacity && gpu.version == mesh.version) {
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, scratch_.data());
    } else {
        gl::BufferData(GL_ARRAY_BUFFER, bytes, scratch_.data(), GL_DYNAMIC_DRAW);
        gpu.vertexCapacity = positions.size();
    }
    if (gpu.version != mesh.version) {
        // An index past the vertices would make the driver read out of bounds: draw nothing.
        const bool valid = std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                       [&](uint32_t i) { return i < positions.size(); });
        if (!valid)
            platform::Debug::LogError("Mesh \"" + mesh.name + "\" has an index past its vertices; not drawn");
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                       GL_STATIC_DRAW);
        // A count of 0 makes DrawMesh skip the mesh. The version is stored even so, which keeps
        // the error from being logged again until the mesh changes.
        gpu.indexCount = valid ? static_cast<GLsizei>(mesh.indices.size()) : 0;
        gpu.version = mesh.version;
    }
}

// Picks between two caches: renderers of one undeformed mesh share a single set of buffers, while
// a renderer with a blend shape weight other than 0 gets its own, as its positions differ. Both
// paths stamp lastUsed, which Evict reads.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const platform::Renderer& renderer) {
    const platform::Mesh& mesh = *renderer.mesh;
    const auto* skinned = dynamic_cast<const platform::SkinnedMeshRenderer*>(&renderer);
    bool deform = false;
    if (skinned && mesh.blendShapeCount() > 0)
        for (float w : skinned->BlendShapeWeights())
            deform = deform || w != 0;
    if (!deform) {
        GpuMesh& gpu = meshes_[&mesh];
        if (!gpu.vao || gpu.version != mesh.version) Fill(gpu, mesh, mesh.positions);
        gpu.mesh = renderer.mesh;
        gpu.lastUsed = frame_;
        return &gpu;
    }
    std::vector<glm::vec3>& positions = deformed_;
    positions.assign(mesh.positions.begin(), mesh.positions.end());
    const std::vector<float>& weights = skinned->BlendShapeWeights();
    for (size_t s = 0; s < weights.size() && s < mesh.blendShapes.size(); ++s) {
        if (weights[s] == 0) continue;
        // Weights are percentages: 50 moves a vertex by half its delta, so a delta of 0.2 adds
        // 0.1. Shapes add up, and the smaller of the two sizes bounds the loop.
        const float k = weights[s] / 100.0f;
        const std::vector<glm::vec3>& deltas = mesh.blendShapes[s].deltaPositions;
        const size_t n = std::min(deltas.size(), positions.size());
        for (size_t i = 0; i < n; ++i)
            positions[i] += deltas[i] * k;
    }
    GpuMesh& gpu = skinned_[KeyOf(renderer.GetInstanceId())];
    if (gpu.vao && gpu.mesh == renderer.mesh && gpu.lastUsed == frame_) return &gpu; // deformed this frame
    if (gpu.mesh != renderer.mesh) gpu.version = 0; // another mesh now: indices again
    Fill(gpu, mesh, positions);
    gpu.mesh = renderer.mesh;
    gpu.lastUsed = frame_;
    return &gpu;
}

// Returns the number of indices submitted, 0 when skipped. The mesh program has to be in use.
// Upload comes before the test against the rectangle because that test needs the bounds Fill
// computes, and it marks a skipped mesh as used.
size_t SceneRenderer::DrawMesh(const platform::Renderer& renderer) {
    GpuMesh* gpu = Upload(renderer);
    if (!gpu || gpu->indexCount == 0) return 0;
    const glm::mat4 model = renderer.transform().GetLocalToWorldMatrix();
    if (within_ && OutsideWithin(*gpu, model)) return 0;
    const glm::mat3 linear(model);
    const float det = glm::determinant(linear);
    // Also guards the inverse below, which would divide by zero. A uniform scale of 0.00001 has a
    // determinant near 1e-15 and is skipped.
    if (std::abs(det) < 1e-12f) return 0; // flattened to nothing
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // gives (0.5, 1, 1) for normals.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // The view mirrors the left-handed world into GL's right-handed one, so front faces wind
    // clockwise on screen; a mirrored transform turns that around once more.
    gl::FrontFace(det < 0 ? GL_CCW : GL_CW);
    const platform::Material* material = renderer.DrawnMaterial();
    const platform::Color c = material ? material->color : platform::Color::White();
    gl::UniformMatrix4fv(meshUniforms_.model, 1, GL_FALSE, glm::value_ptr(model));
    gl::UniformMatrix3fv(meshUniforms_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    gl::Uniform4f(meshUniforms_.color, c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f));
    gl::Uniform1i(meshUniforms_.lit, !material || material->lit ? 1 : 0);
    gl::BindVertexArray(gpu->vao);
    gl::DrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshDraws;
    return static_cast<size_t>(gpu->indexCount);
}

bool SceneRenderer::OutsideWithin(const GpuMesh& gpu, const glm::mat4& model) const {
    const glm::vec2 screen(static_cast<float>(platform::Screen::width),
                           static_cast<float>(platform::Screen::height));
    // Starts inside out, so that the first point taken in sets both ends.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // At or behind the eye: no bounded answer, drawn.
    if (!platform::ExtendOnScreen(viewProjection_, screen, model, {gpu.lo, gpu.hi}, lo, hi)) return false;
    // A pixel of margin each side.
    const PixelRect& r = *within_;
    // For a rectangle from x = 100, a mesh ending at 98 is skipped, since 99 < 100, while one
    // ending at 99.5 is drawn.
    return hi.x + 1 < static_cast<float>(r.x) || lo.x - 1 > static_cast<float>(r.x + r.width) ||
           hi.y + 1 < static_cast<float>(r.y) || lo.y - 1 > static_cast<float>(r.y + r.height);
}

// Laying out a label can add glyphs and so rebuild the atlas, which leaves the coordinates of
// labels already appended out of date. The label joins batched_ first, so that a new layout of
// them all includes it.
void SceneRenderer::AddLabel(const platform::Label& label, FontAtlas& atlas) {
    batched_.push_back(&label);
    labelStarts_.push_back(static_cast<GLint>(labelVertices_.size()));
    const uint32_t generation = atlas.Generation();
    AppendGlyphs(label, atlas);
    if (generation != atlas.Generation()) LayLabelsAgain(atlas);
}

void SceneRenderer::LayLabelsAgain(FontAtlas& atlas) {
    // Each rebuild makes room for more characters, so this ends; in practice it runs once.
    uint32_t generation = 0;
    do {
        generation = atlas.Generation();
        labelVertices_.clear();
        // AppendGlyphs counts each label again, so the count starts over with the vertices.
        stats_.labels = 0;
        for (size_t i = 0; i < batched_.size(); ++i) {
            labelStarts_[i] = static_cast<GLint>(labelVertices_.size());
            AppendGlyphs(*batched_[i], atlas);
        }
    } while (generation != atlas.Generation());
}

void SceneRenderer::UploadLabels(FontAtlas& atlas, FontTexture& fontTexture) {
    // Stored even when there are no vertices, so that DrawPrepared does not lay out again for a
    // rebuild already taken into account.
    labelsGeneration_ = atlas.Generation();
    if (labelVertices_.empty()) return;
    fontTexture.Sync(atlas); // glyphs the layouts added
    gl::BindBuffer(GL_ARRAY_BUFFER, textVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labelVertices_.size() * sizeof(LabelVertex)),
                   labelVertices_.data(), GL_STREAM_DRAW);
}

// Appends six vertices for each glyph, already in world space, so labels with different transforms
// can share one draw. A label whose layout has no glyphs adds nothing.
void SceneRenderer::AppendGlyphs(const platform::Label& label, FontAtlas& atlas) {
    TextStyle style;
    style.lineHeight = label.fontSize;
    style.color = label.color;
    style.bold = label.bold;
    style.richText = label.richText;
    style.alignment = label.alignment;
    style.verticalAlignment = label.verticalAlignment;
    const TextBlock block = LayoutText(atlas, label.text, style);
    if (block.glyphs.empty()) return;
    ++stats_.labels;
    // Too wide for its limit: smaller about the anchor, which is the layout's origin. The outline
    // is a width in atlas pixels, so it shrinks with the text.
    const float fit = FitToWidth(block, label.maxWidth);
    // 1 stands for no outline. Otherwise the width becomes atlas pixels, held one short of
    // kSpread, and the edge moves down from kEdgeValue: width 0.02 at 0.01 units a pixel is 2
    // pixels, so 2 * kValuePerPixel is taken off.
    float outlineEdge = 1.0f;
    if (label.outlineWidth > 0 && block.unitsPerAtlasPixel > 0) {
        const float atlasPixels =
            std::min(label.outlineWidth / block.unitsPerAtlasPixel, FontAtlas::kSpread - 1.0f);
        outlineEdge = FontAtlas::kEdgeValue - atlasPixels * FontAtlas::kValuePerPixel;
    }
    const glm::mat4 model = label.transform().GetLocalToWorldMatrix();
    const platform::Color& outline = label.outlineColor;
    for (const LaidGlyph& laid : block.glyphs) {
        const glm::vec2 min = laid.min * fit, max = laid.max * fit;
        // Two triangles that share the diagonal from min to max, each corner with its atlas
        // coordinate.
        const float corners[6][4] = {
            {min.x, min.y, laid.uvMin.x, laid.uvMin.y}, {max.x, min.y, laid.uvMax.x, laid.uvMin.y},
            {max.x, max.y, laid.uvMax.x, laid.uvMax.y}, {min.x, min.y, laid.uvMin.x, laid.uvMin.y},
            {max.x, max.y, laid.uvMax.x, laid.uvMax.y}, {min.x, max.y, laid.uvMin.x, laid.uvMax.y},
        };
        const platform::Color& c = laid.color;
        for (const auto& k : corners) {
            const glm::vec4 world = model * glm::vec4(k[0], k[1], 0.0f, 1.0f);
            labelVertices_.push_back({{world.x, world.y, world.z},
                                      {k[2], k[3]},
                                      {c.r, c.g, c.b, c.a},
                                      {outline.r, outline.g, outline.b, outline.a},
                                      outlineEdge});
        }
    }
}

void SceneRenderer::DrawLabels(const Step& run, FontTexture& fontTexture) {
    // Labels of 5, 0 and 2 glyphs start at vertices 0, 30 and 30 of 42. The run 0 to 2 then draws
    // vertices 0 to 30, and the run 2 to 3, with no start after it, ends at 42.
    const GLint first = labelStarts_[run.from];
    const GLint last =
        run.to < labelStarts_.size() ? labelStarts_[run.to] : static_cast<GLint>(labelVertices_.size());
    if (last <= first) return;
    text_.Use();
    fontTexture.Bind();
    // Lets a label be seen from behind too. Culling goes back on below because a mesh may be the
    // next step.
    gl::Disable(GL_CULL_FACE);
    // Labels usually sit on a face; pull them forward in depth so they never fight it.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1, -4);
    gl::BindVertexArray(textVao_);
    gl::DrawArrays(GL_TRIANGLES, first, last - first);
    ++stats_.labelDraws;
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Enable(GL_CULL_FACE);
}

// Builds each quad facing the camera on the CPU, farthest first. With no billboards the count
// stays at the 0 Prepare gave it, so nothing of an earlier frame is drawn.
void SceneRenderer::PrepareBillboards(const std::vector<platform::Billboard>& billboards,
                                      const glm::mat4& view) {
    if (billboards.empty()) return;
    // Camera axes in the world: rows of the view's rotation (the view mirrors z, not x or y).
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    billboardOrder_.clear();
    for (size_t i = 0; i < billboards.size(); ++i)
        billboardOrder_.push_back(
            {nullptr, nullptr, -(view * glm::vec4(billboards[i].position, 1)).z, static_cast<uint32_t>(i)});
    std::sort(billboardOrder_.begin(), billboardOrder_.end(), FartherFirst<Item>);
    scratch_.clear();
    for (const Item& item : billboardOrder_) {
        // Here `order` is the billboard's index in the caller's list, which finds it again after
        // the sort.
        const platform::Billboard* b = &billboards[item.order];
        const float half = b->size * 0.5f;
        const float angle = glm::radians(b->rotation);
        const float c = std::cos(angle), s = std::sin(angle);
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            // Turns the corner about the centre, then scales it: at 90 degrees and size 2, corner
            // (1, 1) goes to (-1, 1). The vertex keeps the unturned corner for the shader.
            const float x = (k[0] * c - k[1] * s) * half;
            const float y = (k[0] * s + k[1] * c) * half;
            const glm::vec3 p = b->position + right * x + up * y;
            scratch_.insert(scratch_.end(),
                            {p.x, p.y, p.z, k[0], k[1], b->color.r, b->color.g, b->color.b, b->color.a});
        }
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    // The data has to go up before this returns, since Fill reuses scratch_ for meshes.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                   GL_STREAM_DRAW);
    // Nine floats a vertex: one billboard is 54 floats, 6 vertices.
    billboardVertices_ = static_cast<GLsizei>(scratch_.size() / 9);
}

// Relies on DrawPrepared for blending and for depth writes being off. Culling stays off
// afterwards, as DrawPrepared turns it off next anyway.
void SceneRenderer::DrawBillboards() {
    if (billboardVertices_ == 0) return;
    billboard_.Use();
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(billboardVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, billboardVertices_);
    ++stats_.billboardDraws;
}

// Runs in Prepare, before this frame's meshes are stamped, so a mesh drawn in every frame has an
// age of 1 here. The buffers are released before the entry is erased, as the handles would be lost
// with it.
void SceneRenderer::Evict() {
    auto sweep = [this](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
                Release(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(meshes_);
    sweep(skinned_);
}

} // namespace frontend
