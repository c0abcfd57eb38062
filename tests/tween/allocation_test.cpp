// The steady state allocates nothing: within capacity and after a warm-up round, making, running,
// completing and killing tweens and sequences never reaches the heap. The program links the
// counting allocator (tests/support/AllocationCounter.h); with KEYRINGS_TRAP_ALLOC set, the first
// allocation in a measured stretch stops the program in the debugger, at its caller.
#include "TweenTestSupport.h"

#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/AllocationCounter.h"

#include <cstdint>

using namespace platform;

namespace {

using support::AllocationCounter;
using support::AllocationsOf;

// Keeps a pointer observable so that the compiler cannot drop an allocation.
void Escape(void* p) {
    asm volatile("" : : "g"(p) : "memory");
}

class TweenAllocations : public tweentest::TweenTest {
protected:
    Transform* keys[8] = {};
    MeshRenderer* renderer = nullptr;
    Label* label = nullptr;
    RectTransform* rect = nullptr;
    float values[64] = {};
    int count = 0;
    int completions = 0;

    void SetUp() override {
        Tweens::SetCapacity(500, 100);
        for (Transform*& key : keys)
            key = &MakeTransform("Key");
        renderer = &GameObject::Create("Box").AddComponent<MeshRenderer>();
        renderer->GetMaterial(); // its own material, made once
        label = &GameObject::Create("Money").AddComponent<Label>();
        rect = &static_cast<RectTransform&>(
            GameObject::Create("Button", std::make_unique<RectTransform>()).transform());
    }

    // One round of what the game does: turns in sequences, punches, colour shakes, counting money,
    // text, interface moves, value tweens; ids, targets, kill and complete, in and out of callbacks.
    void Round() {
        Sequence turns = Tweens::NewSequence();
        for (int k = 0; k < 7; ++k)
            turns.Join(Tweens::LocalRotate(*keys[k], {0, 45.0f * k + 22.5f, 0}, 0.25f));
        turns.Append(
            Tweens::LocalRotate(*keys[7], {0, 337.5f, 0}, 0.25f).OnComplete([this] { ++completions; }));
        turns.OnComplete([this] {
            Sequence merge = Tweens::NewSequence();
            merge.SetId("Merging");
            merge.Join(Tweens::LocalRotate(*keys[0], {0, 90, 0}, 0.25f));
            merge.Join(
                Tweens::LocalRotate(*keys[2], {0, 90, 0}, 0.25f).OnComplete([this] { ++completions; }));
            merge.AppendCallback([this] { ++completions; });
        });
        Sequence column = Tweens::NewSequence();
        column.SetId("ColumnMove");
        column.Append(Tweens::LocalMoveY(*keys[3], 1.5f, 0.1f))
            .Append(Tweens::LocalMoveZ(*keys[3], 5.2f, 0.1f))
            .Append(Tweens::LocalMoveY(*keys[3], 0.25f, 0.1f))
            .AppendInterval(0.05f);
        Tweens::PunchScale(*keys[4], {0.75f, 0.75f, 0.75f}, 0.5f, 2).SetId("PunchItem");
        Tweens::PunchScale(*keys[5], {-0.2f, -0.2f, -0.2f}, 0.125f).SetId("Merging").OnComplete([this] {
            Tweens::Move(*keys[5], {0, 2, 0}, 0.3f).SetId("ItemTravel");
        });
        Tweens::MaterialColor(*renderer, Color::Red(), 0.125f).SetLoops(4, LoopType::Yoyo).SetId(renderer);
        Tweens::ToInt(1000, 1250, 0.9f, [this](int v) { count = v; }).SetEase(Ease::OutExpo).SetId("Money");
        Tweens::Text(*label, "<color=#FFCC00>1250</color>", 0.5f, true, ScrambleMode::Numerals);
        Tweens::AnchorPosX(*rect, 0, 0.5f).SetEase(Ease::OutElastic);
        Tweens::LocalRotate(*keys[6], {3, 0, 0}, 1).SetLoops(-1, LoopType::Yoyo).SetId(keys[6]);
        for (int i = 0; i < 64; ++i)
            Tweens::ToFloat(0, 1, 0.2f + 0.01f * i, [this, i](float v) { values[i] = v; });

        for (int f = 0; f < 60; ++f) {
            runtime.Tick();
            if (f == 5) Tweens::Complete("PunchItem");
            if (f == 8) Tweens::Kill(renderer, true);
            if (f == 20) Tweens::Kill("Money");
            if (Tweens::IsTweening("Merging") || Tweens::IsTweening("ItemTravel")) ++completions;
        }
        Tweens::Kill(keys[6]); // the endless rocking
        Tweens::KillAll(true);
    }
};

TEST_F(TweenAllocations, TheCounterSeesAllocations) {
    const uint64_t before = AllocationCounter::Count();
    int* p = new int(7);
    Escape(p);
    delete p;
    EXPECT_EQ(AllocationCounter::Count() - before, 1u);
}

TEST_F(TweenAllocations, NoAllocationInTheSteadyStateWithinCapacity) {
    Round(); // warm-up: ids interned, text buffers grown, runtime hooks registered
    EXPECT_EQ(AllocationsOf([this] {
                  for (int round = 0; round < 3; ++round)
                      Round();
              }),
              0u);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_GT(completions, 0);
    EXPECT_EQ(label->text, "<color=#FFCC00>1250</color>");
}

TEST_F(TweenAllocations, GrowingBeyondTheCapacityDoesAllocate) {
    Round();
    const uint64_t before = AllocationCounter::Count();
    for (int i = 0; i < 2000; ++i)
        Tweens::ToFloat(0, 1, 1, nullptr);
    EXPECT_GT(AllocationCounter::Count() - before, 0u);
    Tweens::KillAll();
}

} // namespace
