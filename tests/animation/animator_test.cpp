/*
 * Checks that an Animator moves between named states, poses its object's transform as time passes
 * and lets go of it afterwards. The fixture builds a pipe with a resting state and a short pulse;
 * its tests fire triggers or play states directly, advance the runtime by whole frames, then read
 * back the transform, the state name and the trigger history. A frame lasts a sixtieth of a
 * second, so frame counts stand for exact points in a clip. The last test samples a clip by
 * itself, without runtime or animator.
 */
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The grid's pipe: resting at (0, 4, 0); "Panner" pulses it to 1.3 times its size and 0.2 up
// over 0.3 s, then it idles.
class PipeAnimator : public ::testing::Test {
protected:
    void SetUp() override {
        pipe.transform().SetLocalPosition({0, 4, 0});
        animator.AddState("Idle", nullptr);
        // The last argument names the state that follows when the clip ends, which is how the
        // pulse gets back to Idle without a second trigger.
        animator.AddState("Pulse", AnimationClip::Pulse("PipePulse", 0.3f, glm::vec3(1.3f), {0, 0.2f, 0}),
                          "Idle");
        animator.AddTrigger("Panner", "Pulse");
        animator.SetDefaultState("Idle");
        runtime.Tick();
    }
    // Members initialise in this order: the runtime has to exist before the pipe is created, and
    // the pipe before its animator.
    Runtime runtime;
    GameObject& pipe = GameObject::Create("Pipe");
    Animator& animator = pipe.AddComponent<Animator>();
};

} // namespace

TEST_F(PipeAnimator, TriggerPlaysItsStateVisiblyAndReturnsToRest) {
    EXPECT_EQ(animator.currentStateName(), "Idle");
    animator.SetTrigger("Panner");
    EXPECT_EQ(animator.currentStateName(), "Pulse");
    runtime.TickFrames(6); // the peak, a third of the way in
    EXPECT_NEAR(pipe.transform().GetLocalScale().x, 1.3f, 1e-3f);
    EXPECT_NEAR(pipe.transform().GetLocalPosition().y, 4.2f, 1e-3f);
    // With the 6 before, 26 frames make about 0.43 s, past the clip's 0.3 s.
    runtime.TickFrames(20);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_NEAR(pipe.transform().GetLocalScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(pipe.transform().GetLocalPosition().y, 4.0f, 1e-5f);
    EXPECT_EQ(animator.TriggerHistory(), (std::vector<std::string>{"Panner"}));
}

TEST_F(PipeAnimator, ATriggerDuringThePulseRestartsIt) {
    animator.SetTrigger("Panner");
    // 12 frames are 0.2 s into the pulse. Had it carried on, 6 more would reach its end at 0.3 s;
    // the peak seen there instead proves the restart.
    runtime.TickFrames(12);
    animator.SetTrigger("Panner");
    EXPECT_NEAR(animator.currentStateNormalizedTime(), 0, 1e-6f);
    runtime.TickFrames(6);
    EXPECT_NEAR(pipe.transform().GetLocalScale().x, 1.3f, 1e-3f);
    EXPECT_EQ(animator.TriggerHistory().size(), 2u);
}

TEST_F(PipeAnimator, TheTriggerHistoryKeepsTheMostRecentOnly) {
    // A long level sets the pipe's trigger at every tap: the history must not grow without end.
    const size_t sets = platform::Animator::kTriggerHistory + 10;
    for (size_t i = 0; i < sets; ++i)
        animator.SetTrigger(i + 1 == sets ? "Last" : "Panner");
    EXPECT_EQ(animator.TriggerHistory().size(), platform::Animator::kTriggerHistory);
    EXPECT_EQ(animator.TriggerHistory().back(), "Last");
}

TEST_F(PipeAnimator, TheClipComposesWithOtherMovesOfTheSameTransform) {
    animator.SetTrigger("Panner");
    runtime.TickFrames(3);
    // A tween lowers the pipe for a bigger grid while it pulses.
    pipe.transform().SetLocalPosition(pipe.transform().GetLocalPosition() - glm::vec3(0, 1, 0));
    runtime.TickFrames(30);
    // The rest height of 4 less the 1 taken away mid-pulse. An animator that wrote absolute
    // positions would bring the pipe back to 4.
    EXPECT_NEAR(pipe.transform().GetLocalPosition().y, 3.0f, 1e-5f);
}

TEST_F(PipeAnimator, UnknownTriggersAreRecordedAndUnknownStatesWarn) {
    ScopedLogCapture log;
    animator.SetTrigger("Nothing");
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_EQ(animator.TriggerHistory(), (std::vector<std::string>{"Nothing"}));
    animator.Play("Missing");
    EXPECT_TRUE(log.Contains("Animator \"Pipe\": no state \"Missing\"", LogLevel::Warning));
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

TEST_F(PipeAnimator, StatesPlayByNameOrHashAndListTheirClips) {
    EXPECT_TRUE(animator.HasState(Animator::StringToHash("Pulse")));
    EXPECT_FALSE(animator.HasState(Animator::StringToHash("Jump")));
    EXPECT_NE(Animator::StringToHash("Pulse"), Animator::StringToHash("Idle"));
    // The start time is a fraction of the clip: a third of 0.3 s is 0.1 s, the pulse's peak.
    animator.Play(Animator::StringToHash("Pulse"), 1.0f / 3.0f);
    EXPECT_NEAR(pipe.transform().GetLocalScale().y, 1.3f, 1e-3f); // applied at once
    const auto clips = animator.clips();
    // Idle has no clip, so just the pulse's is listed.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->name, "PipePulse");
    EXPECT_FLOAT_EQ(clips[0]->length, 0.3f);
}

TEST_F(PipeAnimator, CrossFadeBlendsFromTheCurrentPose) {
    auto big = std::make_shared<AnimationClip>("Big", 1.0f, true);
    big->scaleKeys = {{0, glm::vec3(2)}, {1, glm::vec3(2)}};
    animator.AddState("Big", big);
    animator.CrossFade("Big", 0.5f); // half of the clip's second
    runtime.TickFrames(15);          // a quarter second: halfway through the fade
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_NEAR(pipe.transform().GetLocalScale().x, 1.5f, 0.02f);
    // 45 frames in all, 0.75 s, are past the 0.5 s fade.
    runtime.TickFrames(30);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_NEAR(pipe.transform().GetLocalScale().x, 2.0f, 1e-4f);
}

TEST(AnimationClip, KeysEaseBetweenValuesAndHoldOutside) {
    AnimationClip clip("Move", 2);
    clip.positionKeys = {{0.5f, {0, 0, 0}}, {1.5f, {2, 0, 0}}};
    EXPECT_EQ(clip.SamplePosition(0).x, 0);
    EXPECT_NEAR(clip.SamplePosition(1.0f).x, 1.0f, 1e-5f);
    EXPECT_LT(clip.SamplePosition(0.75f).x, 0.5f); // eased: slow out of the first key
    EXPECT_EQ(clip.SamplePosition(2).x, 2);
    EXPECT_EQ(clip.SampleScale(1), glm::vec3(1)); // no scale keys: rest scale
    EXPECT_NE(clip.GetInstanceID(), AnimationClip("Other").GetInstanceID());
}
