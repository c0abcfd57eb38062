#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SkinnedMeshRenderer, BlendShapeWeightsKeepAnyValue) {
    Runtime runtime;
    auto& platformRenderer = GameObject::Create("Platform").AddComponent<SkinnedMeshRenderer>();
    auto mesh = Mesh::Box();
    mesh->blendShapes = {{"Columns", std::vector<glm::vec3>(mesh->positions.size(), glm::vec3(0.01f, 0, 0))},
                         {"Rows", std::vector<glm::vec3>(mesh->positions.size(), glm::vec3(0, 0, 0.01f))}};
    platformRenderer.mesh = mesh;
    // A fresh game sets -25 and 5; purchases push past 100. None of it is clamped.
    for (const float weight : {-25.0f, 5.0f, 65.0f, 100.0f, 155.0f, -300.0f}) {
        platformRenderer.SetBlendShapeWeight(0, weight);
        EXPECT_EQ(platformRenderer.GetBlendShapeWeight(0), weight);
    }
    platformRenderer.SetBlendShapeWeight(1, 125);
    EXPECT_EQ(platformRenderer.GetBlendShapeWeight(1), 125);
    // Shapes the mesh does not have are ignored and read as 0.
    platformRenderer.SetBlendShapeWeight(2, 50);
    platformRenderer.SetBlendShapeWeight(-1, 50);
    EXPECT_EQ(platformRenderer.GetBlendShapeWeight(2), 0);
    EXPECT_EQ(platformRenderer.BlendShapeWeights().size(), 2u);
}
