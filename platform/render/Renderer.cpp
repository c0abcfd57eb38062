#include "platform/render/Renderer.h"

namespace platform {

Renderer::Renderer(const Renderer& other)
    : Component(other), mesh(other.mesh), castShadows(other.castShadows), material_(other.material_),
      ownsMaterial_(other.ownsMaterial_) {
    if (ownsMaterial_ && material_) material_ = std::make_shared<Material>(*material_);
}

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

Material& Renderer::GetMaterial() {
    if (!ownsMaterial_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0;
    return weights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    if (mesh && index >= mesh->blendShapeCount()) return;
    if (static_cast<size_t>(index) >= weights_.size()) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    weights_[static_cast<size_t>(index)] = weight;
}

} // namespace platform
