// Particle helpers: liveness, stop behaviour, and ParticleData's copies with their lifetime.
#include "extension-library/EngineExtensions/DelayedDestroy.h"
#include "extension-library/EngineExtensions/ParticleData.h"
#include "extension-library/EngineExtensions/ParticleSystemExtensions.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathConventions.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

using namespace Extensions;
using platform::ParticleSystem;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_.scene().BeginBuild(); // the fields below are set before the systems wake
        auto& go = platform::GameObject::Create("Sparks");
        go.transform().SetLocalPosition({1, 2, 3});
        effect_ = &go.AddComponent<ParticleSystem>();
        effect_->playOnAwake = false;
        effect_->rateOverTime = 100;
        effect_->startLifetime = 5;
        auto& child = platform::GameObject::Create("Glow");
        child.transform().SetParent(&go.transform());
        child_ = &child.AddComponent<ParticleSystem>();
        child_->playOnAwake = false;
        child_->rateOverTime = 100;
        child_->startLifetime = 5;
        runtime_.scene().EndBuild();
        runtime_.Tick();
    }

    platform::Runtime runtime_;
    ParticleSystem* effect_ = nullptr;
    ParticleSystem* child_ = nullptr;
};

} // namespace

TEST_F(ParticleTest, SafePlayAndStopWithChildrenAndClearByDefault) {
    ParticleSystemExtensions::SafePlay(effect_, false);
    EXPECT_TRUE(effect_->isEmitting());
    EXPECT_FALSE(child_->isEmitting());
    ParticleSystemExtensions::SafePlay(effect_);
    EXPECT_TRUE(child_->isEmitting());
    runtime_.TickFrames(10);
    ASSERT_GT(effect_->particleCount(), 0);

    ParticleSystemExtensions::SafeStop(effect_, true, platform::ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(effect_->isEmitting());
    EXPECT_GT(effect_->particleCount(), 0); // the live ones finish their life
    ParticleSystemExtensions::SafeStop(effect_);
    EXPECT_EQ(effect_->particleCount(), 0);
    EXPECT_EQ(child_->particleCount(), 0);
    EXPECT_TRUE(effect_->isStopped());
}

TEST_F(ParticleTest, SafeFormsIgnoreADeadSystem) {
    runtime_.scene().Destroy(&effect_->gameObject());
    ParticleSystemExtensions::SafePlay(effect_);
    EXPECT_FALSE(effect_->isEmitting());
    ParticleSystemExtensions::SafePlay(nullptr);
    ParticleSystemExtensions::SafeStop(nullptr);
}

TEST_F(ParticleTest, DataWithoutAnEffectLogsAndReturnsNone) {
    platform::ScopedLogCapture log;
    ParticleData data;
    data.Play();
    EXPECT_EQ(data.CreateAndPlay({0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(data.CreateAndPlay(), nullptr);
    data.effect = effect_;
    runtime_.scene().Destroy(&effect_->gameObject()); // destroyed counts as unassigned
    EXPECT_EQ(data.CreateAndPlay(), nullptr);
    ASSERT_EQ(log.Lines().size(), 4u);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text, "Particle effect has not been assigned");
        EXPECT_EQ(line.level, platform::LogLevel::Error);
    }
}

TEST_F(ParticleTest, DataPlaysTheEffectItself) {
    ParticleData data{effect_, 1};
    data.Play();
    EXPECT_TRUE(effect_->isEmitting());
    EXPECT_TRUE(child_->isEmitting());
}

TEST_F(ParticleTest, CopyIsPlacedPlaysAndIsDestroyedAfterItsLifetime) {
    auto& parent = platform::GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    ParticleData data{effect_, 0.5f};
    const glm::quat turned = platform::QuatFromEuler({0, 90, 0});
    ParticleSystem* copy = data.CreateAndPlay({0, 5, 0}, turned, &parent.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, effect_);
    EXPECT_EQ(copy->transform().GetParent(), &parent.transform());
    EXPECT_NEAR(glm::length(copy->transform().GetPosition() - glm::vec3(0, 5, 0)), 0, 1e-5);
    EXPECT_TRUE(copy->isEmitting());
    EXPECT_FALSE(effect_->isEmitting()); // the template stays as it was

    const platform::Ref<platform::GameObject> copyObject(copy->gameObject());
    copy->gameObject().SetActive(false); // an inactive copy still goes
    runtime_.TickFrames(29);             // 0.483 s
    EXPECT_TRUE(platform::Live(copyObject));
    runtime_.TickFrames(2);
    EXPECT_FALSE(platform::Live(copyObject));
    EXPECT_EQ(DelayedDestroy::PendingCount(), 0u);
    EXPECT_TRUE(platform::Live(effect_));
}

TEST_F(ParticleTest, CopyUnderAParentKeepsTheTemplatesLocalPlacement) {
    auto& parent = platform::GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    ParticleData data{effect_, 0};
    ParticleSystem* copy = data.CreateAndPlay(&parent.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().GetLocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(copy->isEmitting());
    const platform::Ref<platform::GameObject> copyObject(copy->gameObject());
    runtime_.Tick(); // no lifetime: gone at the next frame
    EXPECT_FALSE(platform::Live(copyObject));
}

TEST_F(ParticleTest, CopiesOfAnEarlierRuntimeAreForgotten) {
    ParticleData data{effect_, 10};
    ASSERT_NE(data.CreateAndPlay(), nullptr);
    EXPECT_EQ(DelayedDestroy::PendingCount(), 1u);
    {
        platform::Runtime other;
        EXPECT_EQ(DelayedDestroy::PendingCount(), 0u);
    }
}
