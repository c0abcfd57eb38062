// Animator helpers: liveness, play by type, clip lengths by name and by instance id, and the wait.
#include "extension-library/EngineExtensions/AnimatorExtensions.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

using namespace Extensions;
using platform::Animator;

namespace {

// Gives each test a fresh runtime with one animated object: Idle without a clip, and Pop (1.5 s)
// and Spin (0.5 s) with one.
class AnimatorExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& go = platform::GameObject::Create("animated");
        // A plain pointer that does not own the component, which belongs to its game object.
        animator_ = &go.AddComponent<Animator>();
        // The clips are kept as members because tests look them up by instance id.
        pop_ = std::make_shared<platform::AnimationClip>("Pop", 1.5f);
        spin_ = std::make_shared<platform::AnimationClip>("Spin", 0.5f);
        animator_->AddState("Idle", nullptr);
        animator_->AddState("Pop", pop_);
        animator_->AddState("Spin", spin_);
        animator_->AddState("SpinAgain", spin_); // shares a clip: listed once
        animator_->SetDefaultState("Idle");
        // One frame runs before each test, and the tests then expect Idle as the current state.
        runtime_.Tick();
    }

    platform::Runtime runtime_;
    Animator* animator_ = nullptr;
    std::shared_ptr<platform::AnimationClip> pop_, spin_;
};

} // namespace

TEST_F(AnimatorExtensionsTest, SafeFormsPlayALiveAnimatorAndIgnoreADeadOne) {
    AnimatorExtensions::SafePlay(animator_, "Pop");
    EXPECT_EQ(animator_->currentStateName(), "Pop");
    AnimatorExtensions::SafeCrossFade(animator_, Animator::StringToHash("Spin"));
    EXPECT_EQ(animator_->currentStateName(), "Spin");
    EXPECT_TRUE(animator_->IsInTransition());

    // No frame runs after Destroy, and the state is read once more below: that it is still Spin
    // shows that the three calls in between did nothing.
    runtime_.scene().Destroy(&animator_->gameObject());
    AnimatorExtensions::SafePlay(animator_, "Pop");
    AnimatorExtensions::SafePlay(animator_, Animator::StringToHash("Pop"));
    AnimatorExtensions::SafeCrossFade(animator_, "Pop", 0.2f);
    EXPECT_EQ(animator_->currentStateName(), "Spin");
    AnimatorExtensions::SafePlay(nullptr, "Pop");
    AnimatorExtensions::SafeCrossFade(nullptr, 1);
}

TEST_F(AnimatorExtensionsTest, PlayByType) {
    AnimatorExtensions::PlayAnimationByType(*animator_, "Pop", AnimationPlayType::DurationOnly);
    EXPECT_EQ(animator_->currentStateName(), "Idle");
    AnimatorExtensions::PlayAnimationByType(*animator_, "Pop", AnimationPlayType::Regular);
    EXPECT_EQ(animator_->currentStateName(), "Pop");
    EXPECT_FALSE(animator_->IsInTransition());
    AnimatorExtensions::PlayAnimationByType(*animator_, Animator::StringToHash("Spin"),
                                            AnimationPlayType::CrossFade, 0.5f);
    // The target state is already reported as current while the cross-fade is still running.
    EXPECT_EQ(animator_->currentStateName(), "Spin");
    EXPECT_TRUE(animator_->IsInTransition());
}

TEST_F(AnimatorExtensionsTest, DurationByNamePlaysOnlyWhenAClipMatched) {
    // The play type asks for playback, but without a matching clip the result is 0 and the state
    // stays Idle.
    EXPECT_EQ(AnimatorExtensions::Duration(*animator_, "Missing", AnimationPlayType::Regular), 0.0f);
    EXPECT_EQ(animator_->currentStateName(), "Idle");
    EXPECT_EQ(AnimatorExtensions::Duration(*animator_, "Pop"), 1.5f); // DurationOnly: nothing plays
    EXPECT_EQ(animator_->currentStateName(), "Idle");
    EXPECT_EQ(AnimatorExtensions::Duration(*animator_, "Pop", AnimationPlayType::Regular), 1.5f);
    EXPECT_EQ(animator_->currentStateName(), "Pop");
}

TEST_F(AnimatorExtensionsTest, DurationByIdMatchesClipInstanceIds) {
    EXPECT_EQ(AnimatorExtensions::Duration(*animator_, spin_->GetInstanceID()), 0.5f);
    // The int is compared with clip instance ids, not with state hashes, so the hash of an
    // existing state finds nothing and gives 0.
    EXPECT_EQ(AnimatorExtensions::Duration(*animator_, Animator::StringToHash("Spin")), 0.0f);
}

namespace {

// Waits for the clip's length, as a routine would between two steps.
class Waiter : public platform::Behaviour<Waiter> {
public:
    Animator* animator = nullptr;
    bool done = false;
    bool noWait = false;
    platform::Routine Run() {
        // The clip starts playing during this call, not at the co_await, so Pop is current before
        // the wait begins.
        auto wait = AnimatorExtensions::YieldDuration(*animator, "Pop", AnimationPlayType::Regular);
        noWait = !AnimatorExtensions::YieldDuration(*animator, "Missing");
        // The result is empty when no clip matched; it must be checked before it is dereferenced.
        if (wait) co_await *wait;
        done = true;
    }
};

} // namespace

TEST_F(AnimatorExtensionsTest, YieldDurationWaitsForTheClip) {
    auto& waiter = animator_->gameObject().AddComponent<Waiter>();
    // This has to come before StartCoroutine, because Run dereferences the pointer straight away.
    waiter.animator = animator_;
    waiter.StartCoroutine(waiter.Run());
    // No frame has passed yet: StartCoroutine itself runs the routine up to its first co_await, so
    // noWait is already set.
    EXPECT_TRUE(waiter.noWait);
    EXPECT_EQ(animator_->currentStateName(), "Pop");
    runtime_.TickFrames(60); // 1.0 s
    EXPECT_FALSE(waiter.done);
    // 60 frames make one second, so 1.5 s takes 90; 91 in total leaves one frame to spare.
    runtime_.TickFrames(31);
    EXPECT_TRUE(waiter.done);

    const auto byId = AnimatorExtensions::YieldDuration(*animator_, pop_->GetInstanceID());
    // ASSERT rather than EXPECT, since the next line dereferences the result.
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->seconds, 1.5f);
}
