// Particle instances: made once on the first frame, children of the controller, reused in list
// order, never more than the fixed number playing at once.
#include "Project/Scripts/Managers/FeedbackController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

using Project::Scripts::Managers::FeedbackController;

namespace {

class FeedbackControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = &platform::GameObject::Create("FeedbackController").AddComponent<FeedbackController>();
        controller->mergeVFX = Template("Merge", 1.0f);
        controller->onPrestigeButtonPressedVFX = Template("Prestige", 1.0f);
    }
    // An inactive one-second burst with a child system.
    platform::ParticleSystem& Template(const char* name, float life) {
        platform::GameObject& root = platform::GameObject::Create(name);
        auto& fx = root.AddComponent<platform::ParticleSystem>();
        fx.duration = life;
        fx.startLifetime = {life};
        fx.bursts = {{0, 4}};
        fx.playOnAwake = true; // the controller plays instances only when asked
        platform::GameObject& child = platform::GameObject::Create(std::string(name) + " sparks");
        child.transform().SetParent(&root.transform(), false);
        auto& sparks = child.AddComponent<platform::ParticleSystem>();
        sparks.duration = life;
        sparks.startLifetime = {life};
        sparks.bursts = {{0, 2}};
        sparks.playOnAwake = false;
        root.SetActive(false);
        return fx;
    }
    // The controller's instances of one effect, in child order.
    std::vector<platform::ParticleSystem*> Instances(const char* templateName) const {
        std::vector<platform::ParticleSystem*> out;
        const std::string cloneName = std::string(templateName) + "(Clone)";
        for (platform::Transform* child : controller->transform().Children())
            if (child->gameObject().name() == cloneName)
                out.push_back(child->gameObject().GetComponent<platform::ParticleSystem>());
        return out;
    }
    int Playing(const char* templateName) const {
        int n = 0;
        for (const platform::ParticleSystem* fx : Instances(templateName))
            n += fx->isPlaying() ? 1 : 0;
        return n;
    }

    platform::Runtime runtime;
    FeedbackController* controller = nullptr;
};

} // namespace

TEST_F(FeedbackControllerTest, FirstFrameMakes75PrestigeThen15MergeInstancesUnderTheController) {
    EXPECT_EQ(controller->transform().GetChildCount(), 0);
    runtime.Tick();

    ASSERT_EQ(controller->transform().GetChildCount(), 90);
    for (int i = 0; i < 90; ++i) {
        SCOPED_TRACE(i);
        const platform::GameObject& child = controller->transform().GetChild(i)->gameObject();
        EXPECT_EQ(child.name(), i < 75 ? "Prestige(Clone)" : "Merge(Clone)");
        EXPECT_TRUE(child.activeInHierarchy());
    }
    // Nothing plays by itself, whatever the template's own setting.
    runtime.TickFrames(2);
    EXPECT_EQ(Playing("Prestige"), 0);
    EXPECT_EQ(Playing("Merge"), 0);

    // Nothing is made later, however much is played.
    for (int i = 0; i < 40; ++i)
        controller->PlayMergeParticlesOnPosition({0, 0, 0});
    runtime.TickFrames(5);
    EXPECT_EQ(controller->transform().GetChildCount(), 90);
}

TEST_F(FeedbackControllerTest, SixteenMergesWithinOneEffectsLifeLeaveTheSixteenthWithoutParticles) {
    runtime.Tick();
    for (int i = 0; i < 15; ++i)
        controller->PlayMergeParticlesOnPosition({static_cast<float>(i), 0, 0});
    EXPECT_EQ(Playing("Merge"), 15);

    const std::vector<platform::ParticleSystem*> merges = Instances("Merge");
    std::vector<glm::vec3> before;
    for (const platform::ParticleSystem* fx : merges)
        before.push_back(fx->transform().GetPosition());
    controller->PlayMergeParticlesOnPosition({99, 99, 99});
    for (size_t i = 0; i < merges.size(); ++i)
        EXPECT_EQ(merges[i]->transform().GetPosition(), before[i]) << i;
    // The prestige effects are a separate list.
    EXPECT_EQ(Playing("Prestige"), 0);
}

TEST_F(FeedbackControllerTest, AnEffectPlaysAtThePositionOnTheFirstFreeInstanceInListOrder) {
    runtime.Tick();
    controller->PlayPrestigeParticlesOnPosition({1, 2, 3});
    controller->PlayPrestigeParticlesOnPosition({4, 5, 6});
    const std::vector<platform::ParticleSystem*> coins = Instances("Prestige");
    ASSERT_EQ(coins.size(), 75u);
    EXPECT_TRUE(coins[0]->isPlaying());
    EXPECT_EQ(coins[0]->transform().GetPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(coins[1]->isPlaying());
    EXPECT_EQ(coins[1]->transform().GetPosition(), glm::vec3(4, 5, 6));
    EXPECT_FALSE(coins[2]->isPlaying());
    // Played with its children.
    const auto* sparks =
        coins[0]->transform().GetChild(0)->gameObject().GetComponent<platform::ParticleSystem>();
    EXPECT_TRUE(sparks->isPlaying());

    // Once the first has ended, it is the one taken again.
    runtime.TickFrames(90);
    EXPECT_FALSE(coins[0]->isPlaying());
    controller->PlayPrestigeParticlesOnPosition({7, 8, 9});
    EXPECT_EQ(coins[0]->transform().GetPosition(), glm::vec3(7, 8, 9));
    EXPECT_FALSE(coins[1]->isPlaying());
}

TEST_F(FeedbackControllerTest, WithoutTemplatesNothingIsMadeOrPlayed) {
    controller->mergeVFX = nullptr;
    controller->onPrestigeButtonPressedVFX = nullptr;
    runtime.Tick();
    controller->PlayMergeParticlesOnPosition({0, 0, 0});
    controller->PlayPrestigeParticlesOnPosition({0, 0, 0});
    EXPECT_EQ(controller->transform().GetChildCount(), 0);
}
