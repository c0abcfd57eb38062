// Single tweens: what each kind writes, timing, eases, loops, delays, relative ends, punches, texts.
#include "TweenTestSupport.h"

#include "platform/core/MathConventions.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using tweentest::kDt;

namespace {

// Frame counts in these tests assume 60 frames per second, so 30 ticks are 0.5 s of tween time.
class TweenKinds : public tweentest::TweenTest {};

// Smallest angle between two rotations, in degrees.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. Rounding can push the dot product of two unit quaternions slightly above 1, where
    // acos gives NaN, hence the cap at 1.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product is the cosine of half the turning angle, so the arc cosine is doubled before
    // it becomes degrees.
    return 2 * std::acos(d) * kRad2Deg;
}

// Runs a callback from its first Update, before that frame's tween phase.
struct Maker : Behaviour<Maker> {
    Callback onUpdate;
    void Update() override {
        // The callback is copied out and the member cleared before the call. It therefore runs in
        // one Update only, and a callback that sets onUpdate again would not have its new value
        // wiped afterwards.
        const Callback call = onUpdate;
        onUpdate = nullptr;
        if (call) call();
    }
};

// Covers a tween made inside Update, where the tween phase of that same frame still follows. That
// first update counts no time, so completion comes 30 frames after it: 15 frames give 0.25 / 0.5 =
// 0.5, 29 are not enough, and the 30th ends it.
TEST_F(TweenKinds, ATweenMadeInUpdateBeginsAtElapsedZeroInTheSameFrame) {
    Transform& t = MakeTransform();
    bool done = false;
    Transform* target = &t;
    bool* flag = &done;
    t.gameObject().AddComponent<Maker>().onUpdate = [target, flag] {
        // The completion callback runs many frames after this lambda has returned, so it holds its
        // own copy of the pointer rather than a reference to the lambda's capture.
        Tweens::LocalMoveX(*target, 1, 0.5f).SetEase(Ease::Linear).OnComplete([flag] { *flag = true; });
    };
    runtime.Tick();
    EXPECT_EQ(t.GetLocalPosition().x, 0.0f); // first update at elapsed 0
    runtime.TickFrames(15);
    EXPECT_NEAR(t.GetLocalPosition().x, 0.5f, 1e-5f);
    runtime.TickFrames(14);
    EXPECT_FALSE(done);
    runtime.Tick(); // 30 frames after the first update: 0.5 s
    EXPECT_TRUE(done);
    EXPECT_EQ(t.GetLocalPosition().x, 1.0f);
}

// The counterpart of the test above: made outside a frame, the tween has already used one delta at
// its first update. After one tick x is (1/60) / 0.5, about 0.033, and completion falls on tick 30
// counted from creation, not one tick later.
TEST_F(TweenKinds, ATweenMadeBetweenFramesIsOneDeltaInAtItsFirstUpdate) {
    Transform& t = MakeTransform();
    bool done = false;
    Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    runtime.Tick();
    EXPECT_NEAR(t.GetLocalPosition().x, tweentest::kDt / 0.5f, 1e-6f);
    runtime.TickFrames(28);
    EXPECT_FALSE(done);
    runtime.Tick(); // 0.5 s after it was made
    EXPECT_TRUE(done);
}

TEST_F(TweenKinds, DefaultEaseIsOutQuad) {
    float value = -1;
    Tweens::ToFloat(0, 1, 1, [&](float v) { value = v; });
    runtime.TickFrames(30); // elapsed 0.5
    // OutQuad is 1 - (1 - t)², which gives 0.75 at t = 0.5; a linear ease would give 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
}

// Runs one tween of many kinds side by side and compares the results mostly with exact equality,
// so the last write has to be the end value itself and not an interpolation that lands close to
// it.
TEST_F(TweenKinds, EachKindEndsExactlyOnItsEndValue) {
    GameObject& parent = GameObject::Create("Parent");
    // The offset parent makes world and local positions differ by 10 in x, so a world move that
    // wrote its target as a local position would fail. Converting between the two spaces is also
    // why the child is compared with a tolerance.
    parent.transform().SetPosition({10, 0, 0});
    Transform& child = MakeTransform("Child");
    child.SetParent(&parent.transform());
    Transform& local = MakeTransform("Local");
    Transform& axes = MakeTransform("Axes");
    Transform& scaled = MakeTransform("Scaled");
    Transform& uniform = MakeTransform("Uniform");
    auto& renderer = GameObject::Create("Renderer").AddComponent<MeshRenderer>();
    auto& rectObject = GameObject::Create("Rect", std::make_unique<RectTransform>());
    auto& rect = static_cast<RectTransform&>(rectObject.transform());
    auto& rectX = static_cast<RectTransform&>(
        GameObject::Create("RectX", std::make_unique<RectTransform>()).transform());
    auto& label = GameObject::Create("Label").AddComponent<Label>();
    float f = 0;
    int i = 0;

    Tweens::Move(child, {1, 2, 3}, 0.25f);
    Tweens::LocalMove(local, {4, 5, 6}, 0.25f);
    // Three tweens share one transform here. Each must write only its own axis, or the last one to
    // run would overwrite the others and the result could not be (7, 8, 9).
    Tweens::LocalMoveX(axes, 7, 0.25f);
    Tweens::LocalMoveY(axes, 8, 0.25f);
    Tweens::LocalMoveZ(axes, 9, 0.25f);
    Tweens::Scale(scaled, {2, 3, 4}, 0.25f);
    Tweens::Scale(uniform, 0.5f, 0.25f);
    Tweens::MaterialColor(renderer, {0.25f, 0.5f, 0.75f, 1}, 0.25f);
    Tweens::AnchorPos(rect, {30, 40}, 0.25f);
    Tweens::AnchorPosX(rectX, 50, 0.25f);
    Tweens::AnchorPosY(rectX, 60, 0.25f);
    Tweens::LabelColor(label, {1, 0, 0, 0.5f}, 0.25f);
    Tweens::ToFloat(1, 3, 0.25f, [&](float v) { f = v; });
    Tweens::ToInt(-5, 12, 0.25f, [&](int v) { i = v; });
    EXPECT_EQ(Tweens::TotalActiveTweens(), 14);
    // 0.25 s is 15 frames, so 40 leave a wide margin, and finished tweens must have left the
    // active count by then.
    runtime.TickFrames(40);

    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_NEAR(child.GetPosition().x, 1, 1e-5f);
    EXPECT_NEAR(child.GetPosition().y, 2, 1e-5f);
    EXPECT_NEAR(child.GetPosition().z, 3, 1e-5f);
    EXPECT_EQ(local.GetLocalPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(axes.GetLocalPosition(), glm::vec3(7, 8, 9));
    EXPECT_EQ(scaled.GetLocalScale(), glm::vec3(2, 3, 4));
    EXPECT_EQ(uniform.GetLocalScale(), glm::vec3(0.5f));
    EXPECT_EQ(renderer.GetMaterial().color, Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(30, 40));
    EXPECT_EQ(rectX.anchoredPosition, glm::vec2(50, 60));
    EXPECT_EQ(label.color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(i, 12);
}

// Two renderers start from one shared material. Fading one of them must write to a material of its
// own, keep red, green and blue, and leave the shared colour as it was.
TEST_F(TweenKinds, MaterialFadeChangesOnlyTheAlphaOfTheRenderersOwnMaterial) {
    auto shared = MakeMaterial("Shared", {0.2f, 0.4f, 0.6f, 1});
    auto& a = GameObject::Create("A").AddComponent<MeshRenderer>();
    auto& b = GameObject::Create("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    Tweens::MaterialFade(a, 0.25f, 0.25f);
    runtime.TickFrames(20);
    EXPECT_EQ(a.GetMaterial().color, Color(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_EQ(shared->color, Color(0.2f, 0.4f, 0.6f, 1)); // the shared one is untouched
}

// The position changes from 0 to 4 during the delay. Halfway through the move x must be 4 + (10 -
// 4) * 0.5 = 7; a start value captured at creation would give 5.
TEST_F(TweenKinds, StartValuesAreReadWhenTheTweenBeginsNotWhenItIsMade) {
    Transform& t = MakeTransform();
    Tweens::LocalMoveX(t, 10, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    t.SetLocalPosition({4, 0, 0}); // moved before the delay is over
    runtime.TickFrames(15);        // 0.25 s: begins
    EXPECT_NEAR(t.GetLocalPosition().x, 4, 1e-4f);
    runtime.TickFrames(15);
    EXPECT_NEAR(t.GetLocalPosition().x, 7, 1e-3f);
}

// Both cases are checked halfway, because the end pose alone can't tell the paths apart. The ring
// goes from 22.5° by -45° and passes 0°, while the long way round would pass 180°. The spinner
// turns a relative 360° from 10°, so it stands at 190° halfway and ends in the pose it started
// from.
TEST_F(TweenKinds, ShortestRotationTurnsThroughZeroAndBeyond360MakesAFullTurn) {
    Transform& ring = MakeTransform("Ring");
    ring.SetLocalEulerAngles({0, 22.5f, 0});
    Tweens::LocalRotate(ring, {0, 337.5f, 0}, 1).SetEase(Ease::Linear);
    Transform& spinner = MakeTransform("Spinner");
    spinner.SetLocalEulerAngles({0, 10, 0});
    Tweens::LocalRotate(spinner, {0, 360, 0}, 1, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear);
    runtime.TickFrames(30); // halfway: the ring went -45°, not +315°
    EXPECT_LT(AngleBetween(ring.GetLocalRotation(), QuatFromEuler({0, 0, 0})), 0.1f);
    EXPECT_LT(AngleBetween(spinner.GetLocalRotation(), QuatFromEuler({0, 190, 0})), 0.1f);
    runtime.TickFrames(30);
    EXPECT_LT(AngleBetween(ring.GetLocalRotation(), QuatFromEuler({0, 337.5f, 0})), 0.01f);
    EXPECT_LT(AngleBetween(spinner.GetLocalRotation(), QuatFromEuler({0, 10, 0})), 0.01f);
}

// The target is a world rotation, so it has to be converted through the parent's 90° turn. Written
// straight into the local rotation, it would leave the child turned by the parent as well.
TEST_F(TweenKinds, WorldRotationUnderATurnedParent) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    Transform& child = MakeTransform("Child");
    child.SetParent(&parent.transform(), false);
    Tweens::Rotate(child, {0, 0, 45}, 0.25f);
    runtime.TickFrames(20);
    EXPECT_LT(AngleBetween(child.GetRotation(), QuatFromEuler({0, 0, 45})), 0.01f);
}

TEST_F(TweenKinds, RelativeMoveIsAnOffsetFromWhereItStands) {
    Transform& pipe = MakeTransform("Pipe");
    pipe.SetLocalPosition({0, 1, 2});
    // With SetRelative the vector is added to the start: y goes from 1 to 1 - 1.85 = -0.85, and z
    // stays at 2 because its offset is 0.
    Tweens::LocalMove(pipe, {0, -1.85f, 0}, 1).SetRelative();
    runtime.TickFrames(70);
    EXPECT_NEAR(pipe.GetLocalPosition().y, -0.85f, 1e-5f);
    EXPECT_EQ(pipe.GetLocalPosition().z, 2.0f);
}

// A zero duration must not divide by zero or wait for a second frame. One tick writes the end
// value, fires OnComplete once and removes the tween.
TEST_F(TweenKinds, ZeroDurationAppliesInTheFrameItIsMade) {
    auto& rect = static_cast<RectTransform&>(
        GameObject::Create("Rect", std::make_unique<RectTransform>()).transform());
    int completed = 0;
    Tweens::AnchorPosX(rect, 100, 0).OnComplete([&] { ++completed; });
    runtime.Tick();
    EXPECT_EQ(rect.anchoredPosition.x, 100.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

// Tries a many-swing punch, a two-swing punch and one without elasticity, each on a new box. The
// scale is sampled on every frame, as the extremes lie somewhere inside the motion.
TEST_F(TweenKinds, PunchPeaksNearStartPlusPunchAndEndsExactlyAtTheStart) {
    struct Case {
        int vibrato;
        float elasticity;
    };
    for (const Case c : {Case{10, 1}, Case{2, 1}, Case{10, 0}}) {
        SCOPED_TRACE(c.vibrato);
        Transform& box = MakeTransform();
        box.SetLocalScale({1.7f, 1.7f, 1.7f});
        Tweens::PunchScale(box, {0.5f, 0.5f, 0.5f}, 0.5f, c.vibrato, c.elasticity);
        float highest = 0;
        float lowest = 10;
        for (int f = 0; f < 40; ++f) {
            runtime.Tick();
            highest = std::max(highest, box.GetLocalScale().x);
            lowest = std::min(lowest, box.GetLocalScale().x);
        }
        // For a start of 1.7 and a punch of 0.5, the highest sample must lie above 2.125 and no
        // higher than 2.2. The lower bound leaves room for a peak that falls between two frames.
        EXPECT_GT(highest, 1.7f + 0.5f * 0.85f);
        EXPECT_LE(highest, 1.7f + 0.5f + 1e-5f);
        // With zero elasticity the swing may not cross to the other side of the start, so the
        // scale never drops below 1.7.
        if (c.elasticity == 0) {
            EXPECT_GE(lowest, 1.7f - 1e-5f);
        }
        EXPECT_EQ(box.GetLocalScale(), glm::vec3(1.7f)); // exactly, not nearly
    }
}

// Three frames are 0.05 s of a 0.125 s punch, so the box is visibly off its start. Complete must
// put it back at once, with no tick in between, and without leaving a rounding error.
TEST_F(TweenKinds, CompletedPunchIsExactlyAtTheStart) {
    Transform& box = MakeTransform();
    box.SetLocalScale({1.3f, 1.3f, 1.3f});
    Tween t = Tweens::PunchScale(box, {-0.2f, -0.2f, -0.2f}, 0.125f);
    runtime.TickFrames(3);
    EXPECT_NE(box.GetLocalScale(), glm::vec3(1.3f));
    t.Complete();
    EXPECT_EQ(box.GetLocalScale(), glm::vec3(1.3f));
}

TEST_F(TweenKinds, ScrambledTextKeepsTagsWholeShowsDigitsAndEndsExactlyOnTheTarget) {
    auto& label = GameObject::Create("Reward").AddComponent<Label>();
    label.text = "0";
    const std::string target = "<b>+</b><color=#FFCC00>1250</color>";
    bool done = false;
    Tweens::Text(label, target, 0.5f, true, ScrambleMode::Numerals).OnComplete([&] { done = true; });
    std::vector<std::string> seen;
    // OnComplete sets the flag inside a tick and the text is stored after that tick, so the last
    // entry in seen is the final text.
    while (!done) {
        runtime.Tick();
        seen.push_back(label.text);
    }
    ASSERT_GE(seen.size(), 10u);
    EXPECT_EQ(seen.back(), target);
    for (size_t k = 0; k + 1 < seen.size(); ++k) {
        const std::string& s = seen[k];
        SCOPED_TRACE(s);
        // The checks below use fixed offsets into the 35-character target: "<b>" at 0, the plus
        // sign at 3, the two tags from 4 to 22, the digits from 23 to 26 and "</color>" from 27.
        // The size is asserted first because substr throws when it starts past the end.
        ASSERT_EQ(s.size(), target.size()); // one character for every visible one, tags unchanged
        EXPECT_EQ(s.substr(0, 3), "<b>");
        EXPECT_EQ(s.substr(4, 19), "</b><color=#FFCC00>");
        EXPECT_EQ(s.substr(27), "</color>");
        // Settled and still scrambled positions must both hold digits, so the amount never shows a
        // stray character.
        for (char c : s.substr(23, 4))
            EXPECT_TRUE(c >= '0' && c <= '9');
    }
    // Partway, the start of the amount is already the target's.
    EXPECT_EQ(seen[seen.size() * 3 / 4].substr(23, 2), "12");
}

// At half of a linear second, 0.5 * 4 characters are revealed, so the label holds "ab" with
// nothing filling the rest.
TEST_F(TweenKinds, TextWithoutScrambleShowsOnlyTheRevealedPart) {
    auto& label = GameObject::Create("Text").AddComponent<Label>();
    Tweens::Text(label, "abcd", 1, false).SetEase(Ease::Linear);
    runtime.TickFrames(30);
    EXPECT_EQ(label.text, "ab");
    runtime.TickFrames(30);
    EXPECT_EQ(label.text, "abcd");
}

TEST_F(TweenKinds, IntCountWithOutExpoRisesFastThenSlowAndEndsOnTheTotal) {
    std::vector<int> values;
    Tweens::ToInt(1000, 1250, 0.9f, [&](int v) { values.push_back(v); }).SetEase(Ease::OutExpo);
    runtime.TickFrames(60);
    ASSERT_EQ(values.back(), 1250);
    // Equal neighbours are allowed: the ease is nearly flat towards the end, so whole numbers
    // repeat from frame to frame.
    for (size_t k = 1; k < values.size(); ++k)
        EXPECT_GE(values[k], values[k - 1]);
    // Integer arithmetic makes the limit 1000 + 166 = 1166. OutExpo, 1 - 2^(-10t), has covered
    // about 0.69 of the way at a sixth of the time, which is already near 1171.
    EXPECT_GT(values[10],
              1000 + 250 * 2 / 3); // after a sixth of the time, most of the way there
                                   // EXPECT_EQ(values.size(), 54u); // one value a frame until 0.9 s
}

// Each round lasts 7.5 frames. Frame 10 is in the second round, on the way back but not yet at the
// start. Four rounds take 30 frames and three take 22.5, so both tweens are over by frame 40. The
// step callback must fire for the last round too, which makes 4.
TEST_F(TweenKinds, YoyoWithAnEvenLoopCountEndsAtTheStartAndAnOddOneAtTheEnd) {
    auto& even = GameObject::Create("Even").AddComponent<MeshRenderer>();
    auto& odd = GameObject::Create("Odd").AddComponent<MeshRenderer>();
    even.GetMaterial().color = {0.3f, 0.6f, 0.9f, 1};
    odd.GetMaterial().color = {0.3f, 0.6f, 0.9f, 1};
    int steps = 0;
    Tweens::MaterialColor(even, Color::Red(), 0.125f).SetLoops(4, LoopType::Yoyo).OnStepComplete([&] {
        ++steps;
    });
    Tweens::MaterialColor(odd, Color::Red(), 0.125f).SetLoops(3, LoopType::Yoyo);
    runtime.TickFrames(10);
    EXPECT_NE(even.GetMaterial().color, Color(0.3f, 0.6f, 0.9f, 1));
    runtime.TickFrames(30);
    EXPECT_EQ(even.GetMaterial().color, Color(0.3f, 0.6f, 0.9f, 1));
    EXPECT_EQ(odd.GetMaterial().color, Color::Red());
    EXPECT_EQ(steps, 4);
}

// Two rounds of 0.25 s take 30 frames. OnStart belongs to the whole tween and not to each round,
// so it is counted once.
TEST_F(TweenKinds, YoyoPunchWithTwoLoopsLastsTwiceItsDurationAndEndsAtTheStart) {
    Transform& text = MakeTransform("LevelText");
    int started = 0;
    bool done = false;
    Tweens::PunchScale(text, {0.2f, 0.2f, 0.2f}, 0.25f)
        .SetLoops(2, LoopType::Yoyo)
        .OnStart([&] { ++started; })
        .OnComplete([&] { done = true; });
    const int frames = TickUntil([&] { return done; });
    EXPECT_EQ(frames, 30); // 0.5 s
    EXPECT_EQ(started, 1);
    EXPECT_EQ(text.GetLocalScale(), glm::vec3(1));
}

TEST_F(TweenKinds, RestartAndIncrementalLoops) {
    Transform& restart = MakeTransform("Restart");
    Transform& incremental = MakeTransform("Incremental");
    Tweens::LocalMoveX(restart, 1, 0.25f).SetLoops(3, LoopType::Restart).SetEase(Ease::Linear);
    Tweens::LocalMoveX(incremental, 1, 0.25f).SetLoops(3, LoopType::Incremental).SetEase(Ease::Linear);
    // 0.4 / 0.25 = 1.6 rounds. Restart shows only the fraction, 0.6, while Incremental adds the
    // finished round and shows 1.6; after three rounds they end at 1 and 3.
    runtime.TickFrames(24); // 0.4 s: in the second loop
    EXPECT_NEAR(restart.GetLocalPosition().x, 0.6f, 1e-3f);
    EXPECT_NEAR(incremental.GetLocalPosition().x, 1.6f, 1e-3f);
    runtime.TickFrames(30);
    EXPECT_EQ(restart.GetLocalPosition().x, 1.0f);
    EXPECT_EQ(incremental.GetLocalPosition().x, 3.0f);
}

// An endless tween has no final round, so Complete has to settle on the current one. At 5.5 s that
// is the sixth round, which runs back towards -3°. OnComplete still fires, exactly once.
TEST_F(TweenKinds, EndlessYoyoRocksUntilKilledAndCompleteEndsItsCurrentRound) {
    Transform& box = MakeTransform("BoxModel");
    box.SetLocalEulerAngles({-3, 0, 0});
    int completed = 0;
    Tween rock =
        Tweens::LocalRotate(box, {3, 0, 0}, 1).SetLoops(-1, LoopType::Yoyo).SetId(&box).OnComplete([&] {
            ++completed;
        });
    EXPECT_EQ(rock.Duration(), std::numeric_limits<float>::infinity());
    runtime.TickFrames(60 * 5 + 30); // five and a half rounds: on the way back
    EXPECT_TRUE(rock.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(&box));
    rock.Complete(); // ends where the sixth round (backwards) ends: the start
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(rock.IsActive());
    EXPECT_LT(AngleBetween(box.GetLocalRotation(), QuatFromEuler({-3, 0, 0})), 0.01f);
}

TEST_F(TweenKinds, DelayComesOnceBeforeTheLoops) {
    float value = -1;
    int starts = 0;
    Tween t =
        Tweens::ToFloat(0, 1, 0.25f, [&](float v) { value = v; }).SetDelay(0.5f).SetLoops(2).OnStart([&] {
            ++starts;
        });
    // The duration covers both loops, 2 * 0.25 s, but leaves out the 0.5 s delay; passing false
    // leaves out the loops as well.
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
    EXPECT_FLOAT_EQ(t.Duration(false), 0.25f);
    // The delay is 30 frames, so frame 29 has written nothing yet. Frame 37 is in the first loop,
    // frame 53 is 23 frames past the delay and so in the second, and frame 69 is beyond the end at
    // 60. A delay repeated before each loop would still be running there.
    runtime.TickFrames(29);
    EXPECT_EQ(value, -1.0f); // still waiting
    EXPECT_EQ(starts, 0);
    runtime.TickFrames(8);
    EXPECT_EQ(starts, 1);
    EXPECT_GT(value, 0.0f);
    runtime.TickFrames(16);
    EXPECT_TRUE(t.IsActive()); // second loop
    runtime.TickFrames(16);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(starts, 1);
}

// Each run builds its own Runtime and records every frame. The scrambled digits are part of the
// comparison, so their choice has to repeat exactly in a new Runtime and can't depend on the clock
// or on what an earlier run left behind.
TEST_F(TweenKinds, SameInputsAndFramesGiveTheSameValues) {
    auto run = [] {
        Runtime again;
        auto& label = GameObject::Create("Reward").AddComponent<Label>();
        Transform& box = GameObject::Create("Box").transform();
        std::vector<std::string> out;
        Tweens::Text(label, "98765", 0.5f, true, ScrambleMode::Numerals);
        Tweens::PunchScale(box, {0.3f, 0.3f, 0.3f}, 0.5f, 7, 0.6f);
        for (int f = 0; f < 35; ++f) {
            again.Tick();
            out.push_back(label.text + "|" + std::to_string(box.GetLocalScale().x));
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

} // namespace
