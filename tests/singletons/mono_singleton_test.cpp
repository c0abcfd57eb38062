// MonoSingleton<T>::Instance: find the scene's instance, or make one; never a stale one.
#include "extension-library/Singletons/MonoSingleton.h"

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

namespace {

using platform::GameObject;
using platform::Runtime;

class Manager : public Extensions::MonoSingleton<Manager> {
public:
    // Stays 0 on an instance made elsewhere; BuildScene sets it to the load count, so a test can
    // tell which load an instance came from.
    int generation = 0;
};

size_t ObjectCount(Runtime& runtime) {
    return runtime.scene().Objects().size();
}

TEST(MonoSingleton, InstanceWithNoneInTheSceneCreatesOneObjectNamedT) {
    Runtime runtime;
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    // The name is the literal letter T, not the class name Manager.
    EXPECT_EQ(first->gameObject().name(), "T");
    EXPECT_EQ(ObjectCount(runtime), 1u);
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(ObjectCount(runtime), 1u) << "a second access creates nothing";
}

TEST(MonoSingleton, InstanceFindsTheFirstActiveOneInTheScene) {
    Runtime runtime;
    GameObject& hidden = GameObject::Create("hidden");
    hidden.AddComponent<Manager>();
    // The inactive one is created first, so a search that ignored the active state would return it
    // instead of wanted.
    hidden.SetActive(false);
    Manager& wanted = GameObject::Create("GameManager").AddComponent<Manager>();
    GameObject::Create("duplicate").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &wanted);
    EXPECT_EQ(ObjectCount(runtime), 3u) << "duplicates stay, nothing is created";
}

TEST(MonoSingleton, InstanceAfterTheCachedObjectWasDestroyedReturnsTheLiveOne) {
    Runtime runtime;
    Manager& first = GameObject::Create("first").AddComponent<Manager>();
    Manager& second = GameObject::Create("second").AddComponent<Manager>();
    ASSERT_EQ(Manager::Instance(), &first);
    // Destroy ends the object at once for lookups, while its memory stays until the Tick below.
    // Instance must therefore pass over it already in this frame.
    platform::Destroy(&first.gameObject());
    EXPECT_EQ(Manager::Instance(), &second) << "in the same frame";
    platform::Destroy(&second.gameObject());
    runtime.Tick(); // both freed
    Manager* made = Manager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "T");
}

// One scene: an object "Managers" carrying a Manager marked with the load count.
int loads = 0;
void BuildScene(platform::Scene&) {
    GameObject::Create("Managers").AddComponent<Manager>().generation = ++loads;
}

TEST(MonoSingleton, InstanceCachedBeforeAReloadResolvesToTheNewScenesInstance) {
    Runtime runtime;
    // The counter is a global that outlives the test, so it starts from 0 here; the pre-increment
    // then marks the first load 1 and the second 2.
    loads = 0;
    platform::SceneManager::RegisterScene(0, "singletons", BuildScene);
    platform::SceneManager::LoadNow(0);
    // Held as a Ref because the reload destroys the object, and Live must still be able to answer
    // about it afterwards.
    platform::Ref<Manager> before = Manager::Instance();
    ASSERT_EQ(before->generation, 1);

    platform::SceneManager::LoadScene(0);
    runtime.Tick();
    EXPECT_FALSE(platform::Live(before));
    Manager* after = Manager::Instance();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->generation, 2);
    EXPECT_EQ(after->gameObject().name(), "Managers");
    EXPECT_EQ(ObjectCount(runtime), 1u);
    platform::SceneManager::ClearRegistry();
}

TEST(MonoSingleton, InstanceSurvivesTheRuntimeBeingReplaced) {
    Manager* old = nullptr;
    {
        Runtime runtime;
        old = Manager::Instance();
        ASSERT_NE(old, nullptr);
    }
    Runtime next; // a new run: the cache names an object that no longer exists
    // fresh is not compared with old: the freed address may be reused, so equal pointers would
    // prove nothing. The object count and Live show instead that this run has its own object.
    Manager* fresh = Manager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ObjectCount(next), 1u);
    EXPECT_TRUE(platform::Live(fresh));
}

} // namespace
