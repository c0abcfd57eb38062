// A renderer's materials: shared until it asks for its own, its own a copy of the material it
// showed, and kept once made, so that sharing again and asking again gives a fresh copy of the
// newly shared material while nothing else that holds a material sees a change.
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using platform::Color;
using platform::GameObject;
using platform::MakeMaterial;
using platform::MeshRenderer;

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class RendererMaterials : public ::testing::Test {
protected:
    platform::Runtime runtime;
    platform::MaterialPtr ring1 = MakeMaterial("Ring1", kGreen);
    platform::MaterialPtr ring2 = MakeMaterial("Ring2", kBlue);
    MeshRenderer& key = GameObject::Create("Key").AddComponent<MeshRenderer>();
};

TEST_F(RendererMaterials, ItsOwnMaterialIsACopyOfTheOneItShowsEvenAfterSharingAgain) {
    key.SetSharedMaterial(ring1);
    key.GetMaterial().color = Color::Red();
    EXPECT_EQ(key.DrawnMaterial()->color, Color::Red());
    EXPECT_EQ(ring1->color, kGreen);

    key.SetSharedMaterial(ring2);
    EXPECT_EQ(key.DrawnMaterial(), ring2.get());
    platform::Material& own = key.GetMaterial();
    EXPECT_NE(&own, ring2.get());
    EXPECT_EQ(own.name, "Ring2");
    EXPECT_EQ(own.color, kBlue) << "a fresh copy, not the red of its earlier own material";
    own.color = Color::Red();
    EXPECT_EQ(ring2->color, kBlue);
    EXPECT_EQ(ring1->color, kGreen);
}

TEST_F(RendererMaterials, AnOwnMaterialSharedWithAnotherRendererIsNotOverwritten) {
    key.GetMaterial().color = Color::Red();
    MeshRenderer& other = GameObject::Create("Other").AddComponent<MeshRenderer>();
    other.SetSharedMaterial(key.GetSharedMaterial());
    key.SetSharedMaterial(ring1);
    key.GetMaterial().color = Color::White();
    EXPECT_EQ(other.DrawnMaterial()->color, Color::Red());
    EXPECT_EQ(key.DrawnMaterial()->color, Color::White());
}

TEST_F(RendererMaterials, ACopyOfARendererHasItsOwnMaterialApart) {
    key.GetMaterial().color = Color::Red(); // made at build, then shared again
    key.SetSharedMaterial(ring1);
    MeshRenderer& copy = runtime.scene().Instantiate(key);
    EXPECT_EQ(copy.DrawnMaterial(), ring1.get()) << "the copy shows what the original shows";
    copy.GetMaterial().color = Color::Black();
    EXPECT_EQ(ring1->color, kGreen);
    EXPECT_EQ(key.GetMaterial().color, kGreen) << "the original's own material is its own";
    EXPECT_EQ(copy.DrawnMaterial()->color, Color::Black());
}

// A bevelled box, as each key and each socket of the board is drawn: few triangles (the board
// draws two boxes a cell), and edges that still read as round, not cut: the middle of every
// triangle edge lies within 6 % of the bevel radius of the true rounded surface (two steps an
// edge: 4 %; one step cuts the corners into chamfers 13 % deep).
TEST(BoxMesh, ABevelledBoxIsCheapAndItsEdgesStayRound) {
    struct Case {
        const char* name;
        glm::vec3 size;
        float bevel;
    };
    const Case cases[] = {
        {"key", {1.0f, 1.0f, 0.9f}, 0.12f},
        {"socket, rounded through its thickness", {2.6f, 0.2f, 2.6f}, 0.2f},
        {"long bar", {4.0f, 0.5f, 1.0f}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = platform::Mesh::Box(c.size, c.bevel);
        const platform::Mesh& m = *box;
        EXPECT_LE(m.indices.size() / 3, 300u);
        const glm::vec3 half = c.size * 0.5f;
        const float radius = std::min({c.bevel, half.x, half.y, half.z});
        const glm::vec3 inner = half - glm::vec3(radius);
        float worst = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            for (size_t e = 0; e < 3; ++e) {
                const glm::vec3 mid =
                    (m.positions[m.indices[t + e]] + m.positions[m.indices[t + (e + 1) % 3]]) * 0.5f;
                // Distance to the rounded box: to the inner box, less the radius.
                const glm::vec3 q = glm::abs(mid) - inner;
                const float inside = std::min(std::max({q.x, q.y, q.z}), 0.0f);
                worst = std::max(worst, std::abs(glm::length(glm::max(q, glm::vec3(0))) + inside - radius));
            }
        EXPECT_LE(worst, 0.06f * radius);
    }
}

} // namespace
