// ComponentExtensions::AddIfNotExists.
#include "extension-library/Singletons/ComponentExtensions.h"

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

namespace {

using Extensions::ComponentExtensions::AddIfNotExists;
using platform::GameObject;

// Part is the type asked for; Other lets a call start from a component that is not itself a Part.
class Part : public platform::Behaviour<Part> {};
class Other : public platform::Behaviour<Other> {};

TEST(ComponentExtensions, AddIfNotExistsReturnsTheExistingComponentAndAddsNone) {
    platform::Runtime runtime;
    GameObject& go = GameObject::Create("go");
    Part& existing = go.AddComponent<Part>();
    EXPECT_EQ(&AddIfNotExists<Part>(go), &existing);
    // Expects 2 after one AddComponent: the Part and one component the object has from creation. A
    // second Part would make it 3.
    EXPECT_EQ(go.Components().size(), 2u);
}

TEST(ComponentExtensions, AddIfNotExistsAddsWhenMissing) {
    platform::Runtime runtime;
    GameObject& go = GameObject::Create("go");
    Part& added = AddIfNotExists<Part>(go);
    EXPECT_EQ(go.GetComponent<Part>(), &added);
    EXPECT_EQ(&AddIfNotExists<Part>(go), &added);
    EXPECT_EQ(go.Components().size(), 2u);
}

TEST(ComponentExtensions, AddIfNotExistsTreatsADestroyedComponentAsAbsent) {
    platform::Runtime runtime;
    GameObject& go = GameObject::Create("go");
    Part& doomed = go.AddComponent<Part>();
    // No Tick comes between here and the comparison, so the destroyed Part's memory is still held.
    // The new Part cannot land on the same address, which lets the pointer inequality show that a
    // new one was made.
    platform::Destroy(&doomed);
    Part& fresh = AddIfNotExists<Part>(go);
    EXPECT_NE(&fresh, &doomed);
    EXPECT_TRUE(platform::Live(&fresh));
}

TEST(ComponentExtensions, AddIfNotExistsOnAComponentActsOnItsObject) {
    platform::Runtime runtime;
    GameObject& go = GameObject::Create("go");
    Other& other = go.AddComponent<Other>();
    Part& added = AddIfNotExists<Part>(other);
    EXPECT_EQ(&added.gameObject(), &go);
    EXPECT_EQ(&AddIfNotExists<Part>(other), &added);
}

} // namespace
