// The platform's promises that allocation-free play rests on, counted: a renderer that shares a
// material again and then takes its own once more, a particle system's bursts once it is shown,
// and routine frames of one size side by side within the pool's stock.
#include "platform/core/GameObject.h"
#include "platform/core/RoutineFramePool.h"
#include "platform/core/Runtime.h"
#include "platform/particles/ParticlePresets.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using namespace platform;
using support::AllocationsOf;

TEST(PlatformAllocations, TheCounterSeesAllocations) {
    EXPECT_EQ(AllocationsOf([] {
                  auto* p = new std::array<int, 4>{};
                  asm volatile("" : : "g"(p) : "memory"); // the allocation stays
                  delete p;
              }),
              1u);
}

TEST(PlatformAllocations, ARendererTakesItsOwnMaterialAgainWithoutAllocating) {
    Runtime runtime;
    const MaterialPtr rings[] = {MakeMaterial("Ring1", Color::White()),
                                 MakeMaterial("Ring2", Color::Black())};
    MeshRenderer& key = GameObject::Create("Key").AddComponent<MeshRenderer>();
    key.GetMaterial(); // made when the key is built
    EXPECT_EQ(AllocationsOf([&] {
                  for (const MaterialPtr& ring : rings) {
                      key.SetSharedMaterial(ring);            // the key moves to a ring and takes its colour
                      key.GetMaterial().color = Color::Red(); // then flashes
                  }
              }),
              0u);
    EXPECT_EQ(rings[1]->color, Color::Black());
}

TEST(PlatformAllocations, AShownParticleSystemBurstsWithoutAllocating) {
    Runtime runtime;
    auto burst = [](const char* name) -> ParticleSystem& {
        GameObject& object = GameObject::Create(name);
        auto& fx = object.AddComponent<ParticleSystem>();
        ParticlePresets::MergeBurst(fx, 1);
        object.SetActive(false);
        object.SetActive(true); // shown with its settings, as the game's instances are
        return fx;
    };
    ParticleSystem& first = burst("First");
    ParticleSystem& second = burst("Second");
    first.Play();
    runtime.TickFrames(60); // warm-up: the frame's draw lists grow to hold a burst
    EXPECT_EQ(AllocationsOf([&] {
                  second.Play();
                  runtime.TickFrames(60);
              }),
              0u);
    EXPECT_TRUE(second.isStopped()) << "the burst played to its end";
}

TEST(PlatformAllocations, RoutineFramesOfOneSizeSideBySideComeFromThePoolsStock) {
    constexpr size_t kSize = 1900; // a size class no other routine here uses
    std::array<void*, RoutineFramePool::kStock + 1> frames{};
    EXPECT_GT(AllocationsOf([&] { frames[0] = RoutineFramePool::Allocate(kSize); }), 0u)
        << "the first stocks it";
    EXPECT_EQ(AllocationsOf([&] {
                  for (int i = 1; i < RoutineFramePool::kStock; ++i)
                      frames[static_cast<size_t>(i)] = RoutineFramePool::Allocate(kSize);
              }),
              0u);
    EXPECT_EQ(AllocationsOf([&] { frames.back() = RoutineFramePool::Allocate(kSize); }), 1u)
        << "beyond the stock, the heap";
    for (void* frame : frames)
        RoutineFramePool::Free(frame, kSize);
}

} // namespace
