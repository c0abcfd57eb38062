// Material colours, material swaps and blend-shape weights.
#include "extension-library/EngineExtensions/RendererExtensions.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

using namespace Extensions;
using platform::Color;
using platform::Material;

TEST(RendererExtensions, SetColorPrefersBaseColor) {
    Material plain("plain");
    RendererExtensions::SetColor(plain, Color::Red());
    EXPECT_EQ(plain.color, Color::Red()); // "_Color" is the colour drawn

    Material both("both", Color::White());
    both.SetColor("_BaseColor", Color::Black());
    RendererExtensions::SetColor(both, Color::Red());
    EXPECT_EQ(both.GetColor(RendererExtensions::BaseColorProperty), Color::Red());
    EXPECT_EQ(both.GetColor(RendererExtensions::ColorProperty), Color::White()); // left alone
    EXPECT_EQ(RendererExtensions::ColorProperty, Material::PropertyToID("_Color"));
}

TEST(RendererExtensions, SetColorOfANamedPropertyOnlyWhenTheMaterialHasIt) {
    Material material("m", Color::White());
    RendererExtensions::SetColor(material, "_EmissionColor", Color::Red());
    EXPECT_FALSE(material.HasProperty("_EmissionColor"));
    RendererExtensions::SetColor(material, Material::PropertyToID("_EmissionColor"), Color::Red());
    EXPECT_FALSE(material.HasProperty("_EmissionColor"));

    material.SetColor("_EmissionColor", Color::Black());
    RendererExtensions::SetColor(material, "_EmissionColor", Color::Red());
    EXPECT_EQ(material.GetColor("_EmissionColor"), Color::Red());
    RendererExtensions::SetColor(material, RendererExtensions::ColorProperty, Color::Black());
    EXPECT_EQ(material.color, Color::Black());
}

TEST(RendererExtensions, ChangeMaterialReplacesTheSlotOrLogsAnInvalidIndex) {
    platform::Runtime runtime;
    auto& renderer = platform::GameObject::Create("r").AddComponent<platform::MeshRenderer>();
    const platform::MaterialPtr original = platform::MakeMaterial("original", Color::White());
    const platform::MaterialPtr replacement = platform::MakeMaterial("replacement", Color::Red());
    renderer.SetSharedMaterial(original);

    platform::ScopedLogCapture log;
    for (int index : {1, 2, -1}) {
        RendererExtensions::ChangeMaterial(renderer, replacement, index);
        EXPECT_EQ(renderer.GetSharedMaterial(), original) << index;
    }
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "Renderer doesn't have a material at 1");
    EXPECT_EQ(log.Lines()[1].text, "Renderer doesn't have a material at 2");
    EXPECT_EQ(log.Lines()[2].text, "Renderer doesn't have a material at -1");
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);

    log.Clear();
    RendererExtensions::ChangeMaterial(renderer, replacement);
    EXPECT_EQ(renderer.GetSharedMaterial(), replacement);
    EXPECT_TRUE(log.Lines().empty());
}

namespace {

class BlendShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto mesh = platform::Mesh::Box();
        for (const char* name : {"Smile", "Blink", "Smile"})
            mesh->blendShapes.push_back(
                {name, std::vector<glm::vec3>(mesh->positions.size(), glm::vec3(0.1f))});
        smr_ = &platform::GameObject::Create("face").AddComponent<platform::SkinnedMeshRenderer>();
        smr_->mesh = mesh;
    }
    platform::Runtime runtime_;
    platform::SkinnedMeshRenderer* smr_ = nullptr;
};

} // namespace

TEST_F(BlendShapeTest, WeightsAreClampedByIndexButNotByName) {
    RendererExtensions::SetBlendShapeWeight(smr_, 1, 150.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, 1), 100.0f);
    RendererExtensions::SetBlendShapeWeight(smr_, 1, -5.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, "Blink"), 0.0f);
    RendererExtensions::SetBlendShapeWeight(smr_, "Blink", 150.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, 1), 150.0f);
}

TEST_F(BlendShapeTest, NameLookupTakesTheFirstMatch) {
    int index = 99;
    RendererExtensions::GetBlendShapeIndex(smr_, "Smile", index);
    EXPECT_EQ(index, 0);
    RendererExtensions::GetBlendShapeIndex(smr_, "Frown", index);
    EXPECT_EQ(index, -1);
    RendererExtensions::SetBlendShapeWeight(smr_, "Smile", 40.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, 0), 40.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, 2), 0.0f);
}

TEST_F(BlendShapeTest, UnknownShapesAndDeadRenderersDoNothing) {
    RendererExtensions::SetBlendShapeWeight(smr_, "Frown", 40.0f);
    RendererExtensions::SetBlendShapeWeight(smr_, 3, 40.0f);
    RendererExtensions::SetBlendShapeWeight(smr_, -1, 40.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, "Frown"), 0.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, 3), 0.0f);
    for (float w : smr_->BlendShapeWeights())
        EXPECT_EQ(w, 0.0f);

    RendererExtensions::SetBlendShapeWeight(smr_, 0, 30.0f);
    runtime_.scene().Destroy(&smr_->gameObject());
    int index = 5;
    RendererExtensions::GetBlendShapeIndex(smr_, "Smile", index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr_, 0), 0.0f);
    RendererExtensions::SetBlendShapeWeight(smr_, 0, 60.0f);
    RendererExtensions::SetBlendShapeWeight(nullptr, "Smile", 60.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(nullptr, 0), 0.0f);
}
