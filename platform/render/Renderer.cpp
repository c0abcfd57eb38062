/*
 * Gives a renderer a material of its own on demand and keeps blend shape weights by index. The
 * drawn material is either shared or the renderer's own; GetMaterial() switches to the own one,
 * and copying duplicates it.
 */
#include "platform/render/Renderer.h"

namespace platform {

Renderer::Renderer(const Renderer& other)
    : Component(other), mesh(other.mesh), castShadows(other.castShadows), material_(other.material_),
      ownsMaterial_(other.ownsMaterial_) {
    if (other.own_) own_ = std::make_shared<Material>(*other.own_);
    // Without this, the copy would go on drawing with, and recolouring, the original's own
    // material.
    if (ownsMaterial_) material_ = own_;
}

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

Material& Renderer::GetMaterial() {
    if (ownsMaterial_) return *material_;
    // The kept material is overwritten only while nothing but this renderer holds it (a caller may
    // have shared it with another renderer through GetSharedMaterial()).
    const long holders = 1 + (material_ == own_ ? 1 : 0);
    if (own_ && own_.use_count() == holders) {
        if (material_ != own_) *own_ = material_ ? *material_ : Material();
    } else {
        // Reached when there is no own material yet or someone else holds it; with no shared
        // material either, a default one is made.
        own_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    }
    material_ = own_;
    ownsMaterial_ = true;
    return *own_;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0;
    return weights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    // Without a mesh there is no upper limit, so weights can be set before the mesh is assigned.
    if (mesh && index >= mesh->blendShapeCount()) return;
    if (static_cast<size_t>(index) >= weights_.size()) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    weights_[static_cast<size_t>(index)] = weight;
}

} // namespace platform
