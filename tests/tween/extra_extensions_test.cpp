// ExtraExtensions: the button pulses and the delayed call.
#include "TweenTestSupport.h"

#include "Extensions/ExtraExtensions.h"
#include "platform/core/MathConventions.h"
#include "platform/core/Scene.h"

#include <cmath>

using namespace platform;

namespace {

// Runs the pulse helpers and the delayed call frame by frame on the runtime of the tween fixture,
// and checks what the transform or the call counter shows after a given number of frames. A frame
// is 1/60 s, so frame counts stand for times: 15 frames make a quarter of a second. HighestScale
// ticks the runtime itself, so each use also moves the test forward. Time::timeScale is shared
// state, set before the helper it is meant to affect.
class ExtraExtensionsTest : public tweentest::TweenTest {
protected:
    // Ticks `frames` frames and returns the largest uniform scale seen.
    float HighestScale(Transform& t, int frames) {
        float highest = 0;
        for (int f = 0; f < frames; ++f) {
            runtime.Tick();
            highest = std::max(highest, t.GetLocalScale().x);
        }
        return highest;
    }
};

// An empty component to own the delayed calls; its game object can then be deactivated or
// destroyed.
struct Host : Behaviour<Host> {};

TEST_F(ExtraExtensionsTest, SizeUpPulsesToItsPeakAndBackInUnscaledTime) {
    struct Case {
        void (*pulse)(Transform&);
        float peak;
    };
    for (const Case c :
         {Case{&ExtraExtensions::SizeUpAnimation, 1.2f}, Case{&ExtraExtensions::SizeUpTransform, 1.4f}}) {
        SCOPED_TRACE(c.peak);
        Transform& button = MakeTransform("Button");
        Time::timeScale = 0; // a paused game still pulses
        runtime.Tick();
        c.pulse(button);        // between frames, as from a click
        runtime.TickFrames(15); // the way up
        EXPECT_NEAR(button.GetLocalScale().x, c.peak, 1e-5f);
        EXPECT_LE(HighestScale(button, 15), c.peak);
        EXPECT_LT(button.GetLocalScale().x, 1.01f);
        // After 30 frames the scale need only be close to 1; the exact value and the end of the
        // tween are asked for one frame later.
        runtime.Tick();
        EXPECT_EQ(button.GetLocalScale(), glm::vec3(1));
        EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
        Time::timeScale = 1;
    }
}

TEST_F(ExtraExtensionsTest, SizeUpAnimationAgainMidPulseNeverGrowsPastItsPeak) {
    Transform& button = MakeTransform("Button");
    ExtraExtensions::SizeUpAnimation(button);
    runtime.TickFrames(12);
    ExtraExtensions::SizeUpAnimation(button); // on the way up
    // Twenty frames outlast the 15 of the way up, so the third call lands on the way down.
    runtime.TickFrames(20);
    ExtraExtensions::SizeUpAnimation(button); // on the way down
    EXPECT_LE(HighestScale(button, 60), 1.2f + 1e-5f);
    // The pulse returns to 1 and not to the scale at which the last call found the button.
    EXPECT_EQ(button.GetLocalScale(), glm::vec3(1));
}

TEST_F(ExtraExtensionsTest, SizeUpAnimationKillsOtherTweensOnTheButton) {
    Transform& button = MakeTransform("Button");
    Tweens::LocalMoveX(button, 10, 1);
    runtime.TickFrames(5);
    const float x = button.GetLocalPosition().x;
    ExtraExtensions::SizeUpAnimation(button);
    runtime.TickFrames(60);
    // The move had 55 frames left, so an unchanged x shows that it was killed, and without jumping
    // to 10.
    EXPECT_EQ(button.GetLocalPosition().x, x);
}

TEST_F(ExtraExtensionsTest, SizeUpTransformAndRotateTurnsOnceWhilePulsing) {
    Transform& button = MakeTransform("Button");
    button.SetLocalEulerAngles({0, 30, 0});
    ExtraExtensions::SizeUpTransformAndRotate(button);
    runtime.TickFrames(12); // 0.2 s of 0.4: with the default OutQuad, three quarters round
    // Half the time gives 0.75 of the turn: 30 + 0.75 * 360 = 300 degrees.
    const glm::quat threeQuarters = QuatFromEuler({0, 300, 0});
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_GT(std::abs(glm::dot(button.GetLocalRotation(), threeQuarters)), 0.9999f);
    EXPECT_GT(button.GetLocalScale().x, 1.4f);
    EXPECT_NEAR(HighestScale(button, 60), 1.8f, 1e-5f);
    EXPECT_EQ(button.GetLocalScale(), glm::vec3(1));
    EXPECT_NEAR(std::abs(glm::dot(button.GetLocalRotation(), QuatFromEuler({0, 30, 0}))), 1.0f, 1e-5f);
}

TEST_F(ExtraExtensionsTest, DelayRunsOnceAfterTheScaledTimeAndNeverDuringTheCall) {
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int calls = 0;
    Time::timeScale = 0.5f; // 0.25 s of game time take 0.5 s
    ExtraExtensions::Delay(
        host, [&] { ++calls; }, 0.25f);
    EXPECT_EQ(calls, 0);
    // At half speed 29 frames are 29/120 = 0.242 s of game time, just short of 0.25; two more make
    // 0.258 s.
    runtime.TickFrames(29);
    EXPECT_EQ(calls, 0);
    runtime.TickFrames(2);
    EXPECT_EQ(calls, 1);
    runtime.TickFrames(60);
    EXPECT_EQ(calls, 1);

    ExtraExtensions::Delay(
        host, [&] { ++calls; }, 0);
    EXPECT_EQ(calls, 1); // not even a zero delay runs at once
    runtime.Tick();
    EXPECT_EQ(calls, 2);
}

TEST_F(ExtraExtensionsTest, DelayNeverRunsWhenTheObjectIsDeactivatedOrDestroyedFirst) {
    auto& hidden = GameObject::Create("Hidden").AddComponent<Host>();
    auto& destroyed = GameObject::Create("Destroyed").AddComponent<Host>();
    int calls = 0;
    ExtraExtensions::Delay(
        hidden, [&] { ++calls; }, 0.1f);
    ExtraExtensions::Delay(
        destroyed, [&] { ++calls; }, 0.1f);
    // One frame passes with both delays pending before their objects go.
    runtime.Tick();
    hidden.gameObject().SetActive(false);
    Destroy(&destroyed.gameObject());
    runtime.TickFrames(30);
    // Reactivating the object must not revive the delay it lost.
    hidden.gameObject().SetActive(true);
    runtime.TickFrames(30);
    EXPECT_EQ(calls, 0);
}

} // namespace
