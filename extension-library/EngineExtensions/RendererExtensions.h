// Material colours, material swaps and blend-shape weights.
//
//   SetColor(material, color)               "_BaseColor" when the material has it, else "_Color"
//   SetColor(material, prop, color)         only when the material has that property
//   ChangeMaterial(renderer, material, i)   replaces material slot i; an invalid slot logs
//                                           "Renderer doesn't have a material at <i>" (error)
//   Get/SetBlendShapeWeight, GetBlendShapeIndex
//                                           by index or by name; nothing / 0 for a renderer that is
//                                           not live or a blend shape its mesh does not have
//
// Setting a weight by index clamps it to [0, 100]; by name it is set as given.
#pragma once

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

#include <string_view>

namespace Extensions::RendererExtensions {

// Property ids of "_Color" and "_BaseColor", computed once.
inline const int ColorProperty = platform::Material::PropertyToID("_Color");
inline const int BaseColorProperty = platform::Material::PropertyToID("_BaseColor");

void SetColor(platform::Material& material, const platform::Color& color);
void SetColor(platform::Material& material, std::string_view shaderProp, const platform::Color& color);
void SetColor(platform::Material& material, int shaderProp, const platform::Color& color);

// A renderer here has one material slot (its mesh has one part), so 0 is the one valid index;
// `material` is then shared by the renderer as it is.
void ChangeMaterial(platform::Renderer& renderer, platform::MaterialPtr material, int materialIndex = 0);

// First blend shape of the renderer's mesh named `blendShapeName`, from index 0 up; -1 when none
// matches, the renderer is not live or it has no mesh.
void GetBlendShapeIndex(const platform::SkinnedMeshRenderer* skinnedMeshRenderer,
                        std::string_view blendShapeName, int& blendShapeIndex);
void SetBlendShapeWeight(platform::SkinnedMeshRenderer* skinnedMeshRenderer, int blendShapeIndex,
                         float blendShapeWeight);
void SetBlendShapeWeight(platform::SkinnedMeshRenderer* skinnedMeshRenderer, std::string_view blendShapeName,
                         float blendShapeWeight);
float GetBlendShapeWeight(const platform::SkinnedMeshRenderer* skinnedMeshRenderer, int blendShapeIndex);
float GetBlendShapeWeight(const platform::SkinnedMeshRenderer* skinnedMeshRenderer,
                          std::string_view blendShapeName);

} // namespace Extensions::RendererExtensions
