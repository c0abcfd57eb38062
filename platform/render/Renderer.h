// Renderers draw a mesh with a material at their object's transform.
//
//   MeshRenderer          a mesh and one material
//   SkinnedMeshRenderer   the same, with blend shape weights that deform the mesh (not clamped)
//
// GetMaterial() gives the renderer its own copy of the shared material on first use, so colour
// changes through it affect this renderer only. SetSharedMaterial() shares a material again; the
// renderer keeps its own material's storage, so a later GetMaterial() copies the shared one into
// it without allocating, and so do copies of the renderer (Instantiate). A renderer whose colour
// is tweened in play calls GetMaterial() once when it is built: the heap is reached then, not at
// the first tween.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <vector>

namespace platform {

class Renderer : public Component {
public:
    Renderer() = default;
    // A copied renderer that had its own material gets its own copy of it too.
    Renderer(const Renderer& other);
    Renderer& operator=(const Renderer&) = delete;

    MeshPtr mesh;
    bool castShadows = false;

    Material& GetMaterial();
    const MaterialPtr& GetSharedMaterial() const { return material_; }
    void SetSharedMaterial(MaterialPtr material) {
        material_ = std::move(material);
        ownsMaterial_ = false;
    }
    // The material as drawn (shared or own).
    const Material* DrawnMaterial() const { return material_.get(); }

private:
    MaterialPtr material_; // as drawn: shared, or own_
    MaterialPtr own_;      // this renderer's own material, kept once made
    bool ownsMaterial_ = false;
};

class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {};

class SkinnedMeshRenderer : public Behaviour<SkinnedMeshRenderer, Renderer> {
public:
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& BlendShapeWeights() const { return weights_; }

private:
    std::vector<float> weights_;
};

} // namespace platform
