// A renderer's materials: shared until it asks for its own, its own a copy of the material it
// showed, and kept once made, so that sharing again and asking again gives a fresh copy of the
// newly shared material while nothing else that holds a material sees a change.
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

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

} // namespace
