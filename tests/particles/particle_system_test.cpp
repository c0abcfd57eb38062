/*
 * Drives particle systems frame by frame through a Runtime and checks how they emit, age, stop,
 * clear, reach child systems and draw. Each test creates its Runtime first, then the objects, sets
 * the fields and calls Play; the next tick brings the first particles. Time is counted at about
 * sixty frames per second, and the checks keep some frames of slack around lifetimes and
 * durations. Most tests start from the system that Burst builds and change only what they need,
 * while the last one takes its settings from the presets.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/particles/ParticlePresets.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A one-second, non-looping burst of 20 particles living 0.5 s, not started on creation.
ParticleSystem& Burst(const char* name = "Burst", Transform* parent = nullptr) {
    GameObject& object = GameObject::Create(name);
    if (parent) object.transform().SetParent(parent, false);
    auto& ps = object.AddComponent<ParticleSystem>();
    // Early enough even after AddComponent, because a system that plays on awake starts with a
    // later tick, not when it is added.
    ps.playOnAwake = false;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    // Each entry is a time in seconds within the cycle and a particle count.
    ps.bursts = {{0, 20}};
    return ps;
}

} // namespace

TEST(ParticleSystem, PlayEmitsItsBurstAndPlaysUntilTheLastParticleDies) {
    Runtime runtime;
    ParticleSystem& ps = Burst();
    runtime.Tick();
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    runtime.Tick();
    EXPECT_EQ(ps.particleCount(), 20);
    // 36 frames in all, about 0.6 s: beyond the 0.5 s lifetime but short of the 1 s duration. The
    // 30 frames further down bring it to about 1.1 s, beyond both.
    runtime.TickFrames(35); // past the particles' half second
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying()); // still within its one-second duration
    runtime.TickFrames(30);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
}

TEST(ParticleSystem, StopEmittingLetsParticlesFinishAndStopAndClearRemovesThem) {
    Runtime runtime;
    ParticleSystem& ps = Burst();
    ps.Play();
    runtime.Tick();
    ps.Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()); // its particles still fly
    EXPECT_EQ(ps.particleCount(), 20);
    // With the frame already run this makes 32, about 0.53 s, so the last particles have just died
    // and the system ends before its duration is over.
    runtime.TickFrames(31);
    EXPECT_FALSE(ps.isPlaying());

    // Playing again restarts the cycle, so the burst at time 0 fires once more.
    ps.Play();
    runtime.Tick();
    ASSERT_EQ(ps.particleCount(), 20);
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    runtime.Tick();
    EXPECT_EQ(ps.particleCount(), 0); // and nothing more is emitted
}

TEST(ParticleSystem, ClearRemovesParticlesButEmissionGoesOn) {
    Runtime runtime;
    ParticleSystem& ps = Burst();
    ps.bursts = {{0, 20}, {0.5f, 5}};
    ps.Play();
    runtime.Tick();
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());
    // About 0.53 s after Play the second burst has just fired. The count of 5 holds its particles
    // alone, as the first 20 were cleared.
    runtime.TickFrames(31);
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST(ParticleSystem, PlayAndStopReachChildSystems) {
    Runtime runtime;
    ParticleSystem& parent = Burst("Parent");
    ParticleSystem& child = Burst("Child", &parent.transform());
    // The argument says whether child systems are included. Play() without it includes them, and
    // Stop takes the same flag first.
    parent.Play(false);
    EXPECT_FALSE(child.isPlaying());
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    runtime.Tick();
    EXPECT_EQ(child.particleCount(), 20);
    parent.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child.particleCount(), 20);
    parent.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child.isPlaying());
}

TEST(ParticleSystem, LoopingSystemsBurstEveryCycleAndRateEmitsSteadily) {
    Runtime runtime;
    ParticleSystem& loop = Burst();
    loop.looping = true;
    loop.duration = 0.25f;
    // Outlasts the test, so no particle dies and the count equals everything emitted: 4 cycles of
    // 3 make 12.
    loop.startLifetime = 10;
    loop.bursts = {{0, 3}};
    loop.Play();
    runtime.TickFrames(60); // one second: cycles starting at 0, 0.25, 0.5, 0.75
    EXPECT_EQ(loop.particleCount(), 12);
    EXPECT_TRUE(loop.isEmitting());

    ParticleSystem& stream = Burst("Stream");
    stream.bursts.clear();
    stream.rateOverTime = 30;
    stream.startLifetime = 10;
    stream.duration = 2;
    stream.Play();
    runtime.TickFrames(60);
    // 30 per second over one second gives 30. The tolerance of 1 allows for a particle that falls
    // due right at a frame boundary.
    EXPECT_NEAR(stream.particleCount(), 30, 1);
}

TEST(ParticleSystem, PlayOnAwakeStartsWhenTheObjectAppears) {
    Runtime runtime;
    GameObject& object = GameObject::Create("Auto");
    // Switched off before the component is added, so the system can't start until the object
    // becomes active.
    object.SetActive(false);
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.bursts = {{0, 4}};
    runtime.Tick();
    EXPECT_FALSE(ps.isPlaying());
    object.SetActive(true);
    runtime.Tick();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 4);

    // Turned off right after it was added: it does not start.
    auto& quiet = GameObject::Create("Quiet").AddComponent<ParticleSystem>();
    quiet.playOnAwake = false;
    runtime.Tick();
    EXPECT_FALSE(quiet.isPlaying());
}

TEST(ParticleSystem, ParticlesFallUnderGravityAndLiveInTheWorld) {
    Runtime runtime;
    ParticleSystem& ps = Burst();
    // No speed and no radius: particles start exactly at the system's position, and gravity alone
    // moves them.
    ps.startSpeed = 0;
    ps.radius = 0;
    ps.gravityModifier = 1;
    ps.transform().SetPosition({1, 2, 3});
    ps.Play();
    runtime.Tick();
    ps.transform().SetPosition({50, 50, 50}); // moving the system leaves its particles behind
    runtime.TickFrames(12);
    const Particle& p = ps.Particles().front();
    EXPECT_NEAR(p.position.x, 1, 1e-4f);
    // 12 frames are about 0.2 s, so 0.18 s leaves a frame of slack. The fall is at least 0.5 *
    // 9.81 * 0.0324, about 0.16, which puts y below 1.84.
    EXPECT_LT(p.position.y, 2 - 0.5f * 9.81f * 0.18f * 0.18f); // at least 0.18 s of free fall
    EXPECT_NEAR(p.position.z, 3, 1e-4f);
}

TEST(ParticleSystem, SimulationIsReproducibleAndLeavesTheGameRandomAlone) {
    std::vector<glm::vec3> first, second;
    for (auto* out : {&first, &second}) {
        Runtime runtime(7);
        ParticleSystem& ps = Burst();
        // A range of speeds makes the particles depend on random draws; with a fixed speed the
        // comparison of the two runs would say less.
        ps.startSpeed = {1, 3};
        ps.Play();
        const uint32_t expected = [] {
            Random::InitState(7);
            return Random::NextUInt();
        }();
        // Rewinds the global generator to where expected was drawn. Had the ticks taken even one
        // number from it, the next draw would differ.
        Random::InitState(7);
        runtime.TickFrames(5);
        EXPECT_EQ(Random::NextUInt(), expected);
        for (const Particle& p : ps.Particles())
            out->push_back(p.position);
    }
    // Without this check two empty lists would compare as equal.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first, second);
}

TEST(ParticleSystem, LiveParticlesAreDrawnAsBillboardsThatFade) {
    Runtime runtime;
    ParticleSystem& ps = Burst();
    // Both ends of the color range are the same, so the random choice between them has no effect
    // and green stays exactly 0.5.
    ps.startColor = ps.startColorAlt = {1, 0.5f, 0, 1};
    ps.colorOverLifetime = {1, 1, 1, 0};
    ps.startSize = 0.2f;
    ps.sizeOverLifetime = 0.5f;
    ps.Play();
    runtime.Tick();
    ASSERT_EQ(DrawList::Frame().billboards.size(), 20u);
    EXPECT_NEAR(DrawList::Frame().billboards[0].color.a, 1, 0.01f);
    runtime.TickFrames(20);
    // 21 frames of a life of about 30 have passed. With an even fade alpha would be near 0.3 and
    // size near 0.13, well below both limits.
    const Billboard& late = DrawList::Frame().billboards[0];
    EXPECT_LT(late.color.a, 0.6f);
    EXPECT_LT(late.size, 0.2f);
    EXPECT_EQ(late.color.g, 0.5f);
    ps.gameObject().SetActive(false);
    runtime.Tick();
    EXPECT_TRUE(DrawList::Frame().billboards.empty());
}

TEST(ParticlePresets, MergeAndCoinBurstsPlayOnceAndEnd) {
    Runtime runtime;
    for (auto preset : {&ParticlePresets::MergeBurst, &ParticlePresets::CoinBurst}) {
        auto& ps = GameObject::Create("Effect").AddComponent<ParticleSystem>();
        // The preset itself must turn playOnAwake off, and before the first tick; otherwise the
        // system would already be playing at the check below.
        preset(ps, 1);
        EXPECT_FALSE(ps.playOnAwake);
        EXPECT_FALSE(ps.looping);
        runtime.Tick();
        EXPECT_FALSE(ps.isPlaying());
        ps.Play();
        runtime.TickFrames(10);
        EXPECT_GT(ps.particleCount(), 5);
        // 130 frames after Play, a little over two seconds, both effects must have run out by
        // themselves.
        runtime.TickFrames(120);
        EXPECT_FALSE(ps.isPlaying());
    }
}
