/*
 * Sets material colours, swaps a renderer's material, and reads or writes blend-shape weights.
 * Blend-shape calls by name first turn the name into an index through GetBlendShapeIndex, with -1
 * standing for no match. ValidIndex then guards the access to the renderer, so a failed lookup and
 * an index out of range end the same way.
 */
#include "extension-library/EngineExtensions/RendererExtensions.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <string>

namespace Extensions::RendererExtensions {
namespace {

// The order of the tests matters: the renderer must be live before its mesh is read, and the mesh
// present before its shapes are counted. A mesh with 3 shapes accepts 0 to 2.
bool ValidIndex(const platform::SkinnedMeshRenderer* smr, int index) {
    return platform::Live(smr) && smr->mesh && index >= 0 && index < smr->mesh->blendShapeCount();
}

int IndexOf(const platform::SkinnedMeshRenderer* smr, std::string_view name) {
    int index = -1;
    GetBlendShapeIndex(smr, name, index);
    return index;
}

} // namespace

// The base colour property wins when a material has both. The fallback is set without asking
// whether the material has it.
void SetColor(platform::Material& material, const platform::Color& color) {
    if (material.HasProperty(BaseColorProperty))
        material.SetColor(BaseColorProperty, color);
    else
        material.SetColor(ColorProperty, color);
}

void SetColor(platform::Material& material, std::string_view shaderProp, const platform::Color& color) {
    if (material.HasProperty(shaderProp)) material.SetColor(shaderProp, color);
}

void SetColor(platform::Material& material, int shaderProp, const platform::Color& color) {
    if (material.HasProperty(shaderProp)) material.SetColor(shaderProp, color);
}

void ChangeMaterial(platform::Renderer& renderer, platform::MaterialPtr material, int materialIndex) {
    constexpr int kMaterialCount = 1;
    if (materialIndex < 0 || materialIndex >= kMaterialCount) {
        platform::Debug::LogError("Renderer doesn't have a material at " + std::to_string(materialIndex));
        return;
    }
    // A null material is not tested for here and is passed on to the renderer.
    renderer.SetSharedMaterial(std::move(material));
}

void GetBlendShapeIndex(const platform::SkinnedMeshRenderer* skinnedMeshRenderer,
                        std::string_view blendShapeName, int& blendShapeIndex) {
    // Written before any early return, so the caller's variable never keeps an old index after a
    // failed lookup.
    blendShapeIndex = -1;
    if (!platform::Live(skinnedMeshRenderer) || !skinnedMeshRenderer->mesh) return;
    const auto& shapes = skinnedMeshRenderer->mesh->blendShapes;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i].name == blendShapeName) {
            blendShapeIndex = static_cast<int>(i);
            return;
        }
    }
}

void SetBlendShapeWeight(platform::SkinnedMeshRenderer* skinnedMeshRenderer, int blendShapeIndex,
                         float blendShapeWeight) {
    if (!ValidIndex(skinnedMeshRenderer, blendShapeIndex)) return;
    // A weight of 130 is stored as 100 here, while the form taking a name passes 130 on unchanged.
    skinnedMeshRenderer->SetBlendShapeWeight(blendShapeIndex, std::clamp(blendShapeWeight, 0.0f, 100.0f));
}

void SetBlendShapeWeight(platform::SkinnedMeshRenderer* skinnedMeshRenderer, std::string_view blendShapeName,
                         float blendShapeWeight) {
    const int index = IndexOf(skinnedMeshRenderer, blendShapeName);
    if (!ValidIndex(skinnedMeshRenderer, index)) return;
    skinnedMeshRenderer->SetBlendShapeWeight(index, blendShapeWeight);
}

float GetBlendShapeWeight(const platform::SkinnedMeshRenderer* skinnedMeshRenderer, int blendShapeIndex) {
    return ValidIndex(skinnedMeshRenderer, blendShapeIndex)
               ? skinnedMeshRenderer->GetBlendShapeWeight(blendShapeIndex)
               : 0.0f;
}

float GetBlendShapeWeight(const platform::SkinnedMeshRenderer* skinnedMeshRenderer,
                          std::string_view blendShapeName) {
    // An unknown name becomes index -1, which the index form answers with 0.
    return GetBlendShapeWeight(skinnedMeshRenderer, IndexOf(skinnedMeshRenderer, blendShapeName));
}

} // namespace Extensions::RendererExtensions
