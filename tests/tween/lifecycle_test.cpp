// The life of tweens: callbacks and their order, ids and targets, kill and complete (nested ones
// included), pause, time-scale independence, destroyed targets, scene unload, runtime changes,
// capacity, and changes made from inside callbacks.
#include "TweenTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// Drives real tweens frame by frame and checks what is left of them: the values they wrote, the
// callbacks they ran and whether their handles are still active. Record attaches callbacks that
// append to the fixture's log; some tests clear that log once the tween has begun, so that it
// holds only the events of the step under test. A Tween here is a handle to state kept by the
// engine, which can also be reached by id string or by target object. Kill and Complete return how
// many tweens they matched.
class TweenLife : public tweentest::TweenTest {
protected:
    std::vector<std::string> log;
    // Records every callback of `t` under `name`.
    Tween& Record(Tween& t, const char* name) {
        // The lambdas copy this pointer and the name pointer, not the text, so the name must
        // outlive the tween; the string literals passed in do.
        auto* out = &log;
        return t.OnStart([out, name] { out->push_back(std::string(name) + ".start"); })
            .OnStepComplete([out, name] { out->push_back(std::string(name) + ".step"); })
            .OnComplete([out, name] { out->push_back(std::string(name) + ".complete"); })
            .OnKill([out, name] { out->push_back(std::string(name) + ".kill"); });
    }
};

TEST_F(TweenLife, CallbacksComeInTheDocumentedOrder) {
    std::vector<std::string> events;
    auto* out = &events;
    float value = 0;
    // Two loops of 0.05 s take six frames in all, so ten frames cover the whole life.
    Tweens::ToFloat(0, 1, 0.05f, [&](float v) { value = v; })
        .SetLoops(2)
        .OnStart([out] { out->push_back("start"); })
        .OnUpdate([out, &value] { out->push_back("update " + std::to_string(value)); })
        .OnStepComplete([out] { out->push_back("step"); })
        .OnComplete([out] { out->push_back("complete"); })
        .OnKill([out] { out->push_back("kill"); });
    runtime.TickFrames(10);
    // Stops here on a short list, since the lines below index into it and step back four from its
    // end.
    ASSERT_GE(events.size(), 8u);
    EXPECT_EQ(events.front(), "start");
    EXPECT_NE(events[1], "update " + std::to_string(0.0f)); // it sees the value of its own update
    // The last update shows the end value 1, and the step of the final loop comes after it but
    // before complete and kill.
    const std::vector<std::string> tail(events.end() - 4, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"update " + std::to_string(1.0f), "step", "complete", "kill"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "step"), 2);
}

TEST_F(TweenLife, CompleteByIdRunsTheCompletionCallbacksNestedOnesIncluded) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    Sequence merge = Tweens::NewSequence();
    merge.SetId("Merging");
    Tween ta = Tweens::LocalMoveX(a, 4, 0.25f);
    Tween tb = Tweens::LocalMoveX(b, 6, 0.25f);
    Record(ta, "a");
    Record(tb, "b");
    merge.Join(ta).Join(tb);
    Record(merge, "merge");
    runtime.TickFrames(3);
    // Drops the start entries, leaving only what the completion itself calls.
    log.clear();
    // The sequence counts as one match, though two nested tweens complete along with it.
    EXPECT_EQ(Tweens::Complete("Merging"), 1);
    // Nested tweens finish first, in the order they were joined; the kills come last, with the
    // sequence's own at the very end.
    EXPECT_EQ(log, (std::vector<std::string>{"a.step", "a.complete", "b.step", "b.complete", "merge.step",
                                             "merge.complete", "a.kill", "b.kill", "merge.kill"}));
    EXPECT_EQ(a.GetLocalPosition().x, 4.0f);
    EXPECT_EQ(b.GetLocalPosition().x, 6.0f);
    EXPECT_FALSE(Tweens::IsTweening("Merging"));
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenLife, CompletingANestedTweenByIdLeavesItsSequenceRunning) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    Sequence s = Tweens::NewSequence();
    Tween punch = Tweens::LocalMoveX(a, 2, 1).SetId("PunchItem");
    Record(punch, "punch");
    s.Join(punch).Join(Tweens::LocalMoveX(b, 3, 1));
    runtime.TickFrames(10);
    EXPECT_TRUE(Tweens::IsTweening("PunchItem"));
    EXPECT_EQ(Tweens::Complete("PunchItem"), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"punch.start", "punch.step", "punch.complete", "punch.kill"}));
    EXPECT_EQ(a.GetLocalPosition().x, 2.0f);
    EXPECT_FALSE(Tweens::IsTweening("PunchItem"));
    EXPECT_TRUE(s.IsActive());
    // Moves A by hand: a sequence still driving the completed tween would write over the 9 within
    // the next 60 frames.
    a.SetLocalPosition({9, 0, 0});
    runtime.TickFrames(60);
    EXPECT_EQ(a.GetLocalPosition().x, 9.0f); // the sequence no longer drives it
    EXPECT_EQ(b.GetLocalPosition().x, 3.0f);
}

TEST_F(TweenLife, KillByTargetWithoutCompletingLeavesTheValuesWhereTheyAre) {
    Transform& money = MakeTransform("Money");
    Transform& other = MakeTransform("Other");
    Tween scale = Tweens::Scale(money, 1.5f, 0.5f);
    Record(scale, "scale");
    Tweens::Scale(other, 2, 0.5f);
    runtime.TickFrames(10);
    const glm::vec3 midway = money.GetLocalScale();
    // Without a scale truly between start and end, the equality check after the kill would prove
    // nothing.
    ASSERT_GT(midway.x, 1.0f);
    ASSERT_LT(midway.x, 1.5f);
    EXPECT_EQ(Tweens::Kill(&money), 1);
    // A plain kill calls neither step nor complete.
    EXPECT_EQ(log, (std::vector<std::string>{"scale.start", "scale.kill"}));
    runtime.TickFrames(30);
    EXPECT_EQ(money.GetLocalScale(), midway);
    EXPECT_EQ(other.GetLocalScale(), glm::vec3(2)); // another target is untouched
}

TEST_F(TweenLife, KillByObjectMatchesIdOrTargetAndReachesIntoSequences) {
    Transform& box = MakeTransform("BoxModel");
    auto& renderer = box.gameObject().AddComponent<MeshRenderer>();
    Tweens::MaterialColor(renderer, Color::Red(), 1);                // target: the renderer
    Tweens::PunchScale(box, {0.1f, 0.1f, 0.1f}, 1).SetId(&renderer); // id: the renderer
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveZ(box, 1, 1)).Append(Tweens::LocalMoveX(MakeTransform("Elsewhere"), 1, 1));
    EXPECT_TRUE(Tweens::IsTweening(&renderer));
    // Two tweens go: the colour change matches by target, the punch by id. Completing them brings
    // the colour to its end value.
    EXPECT_EQ(Tweens::Kill(&renderer, true), 2);
    EXPECT_EQ(renderer.GetMaterial().color, Color::Red());
    EXPECT_FALSE(Tweens::IsTweening(&renderer));
    EXPECT_TRUE(Tweens::IsTweening(&box)); // the nested move targets the box
    // Only the nested move is left on the box, as the punch went with the renderer's id. The move
    // on the other transform keeps the sequence alive.
    EXPECT_EQ(Tweens::Kill(&box), 1);
    EXPECT_FALSE(Tweens::IsTweening(&box));
    EXPECT_TRUE(s.IsActive());
    // A null object matches nothing; the cast picks the overload that takes an object rather than
    // an id string.
    EXPECT_EQ(Tweens::Kill(static_cast<const Object*>(nullptr)), 0);
}

TEST_F(TweenLife, IsTweeningSeesRunningPausedAndWaitingTweensOnly) {
    EXPECT_FALSE(Tweens::IsTweening("ItemTravel"));
    Tween travel = Tweens::LocalMoveX(MakeTransform(), 1, 0.25f).SetId("ItemTravel");
    EXPECT_TRUE(Tweens::IsTweening("ItemTravel"));
    runtime.TickFrames(3);
    travel.Pause();
    EXPECT_FALSE(travel.IsPlaying());
    // Sixty frames are far beyond the 0.25 s of the tween, so only the pause can keep it alive.
    runtime.TickFrames(60);
    EXPECT_TRUE(Tweens::IsTweening("ItemTravel"));
    travel.Play();
    EXPECT_TRUE(travel.IsPlaying());
    runtime.TickFrames(60);
    EXPECT_FALSE(Tweens::IsTweening("ItemTravel"));
    // Still waiting out its delay, the tween already counts as tweening.
    Tweens::ToFloat(0, 1, 1, nullptr).SetId("ColumnMove").SetDelay(5);
    EXPECT_TRUE(Tweens::IsTweening("ColumnMove"));
    EXPECT_FALSE(Tweens::IsTweening("Merging"));
}

TEST_F(TweenLife, PausedTweenKeepsItsPlaceAndResumes) {
    Transform& t = MakeTransform();
    Tween move = Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear);
    runtime.TickFrames(30);
    move.Pause();
    runtime.TickFrames(100);
    // The 30 frames before the pause give 0.5 and the 100 paused ones add nothing; 15 more after
    // Play make 45/60 = 0.75.
    EXPECT_NEAR(t.GetLocalPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(move.Elapsed(), 0.5f, 1e-4f);
    move.Play();
    runtime.TickFrames(15);
    EXPECT_NEAR(t.GetLocalPosition().x, 0.75f, 1e-4f);
}

TEST_F(TweenLife, IndependentUpdateAdvancesAtTimeScaleZero) {
    Time::timeScale = 0;
    float independent = 0;
    float scaled = 0;
    Tweens::ToFloat(0, 1, 0.25f, [&](float v) { independent = v; }).SetUpdate(true);
    Tweens::ToFloat(0, 1, 0.25f, [&](float v) { scaled = v; });
    // Half a second of frames finishes the independent tween, while the scaled one gets no time at
    // all.
    runtime.TickFrames(30);
    EXPECT_EQ(independent, 1.0f);
    EXPECT_EQ(scaled, 0.0f);
    Time::timeScale = 2;
    runtime.TickFrames(8); // eight frames of 1/30 s
    // 8/30 = 0.267 s of scaled time, just past the 0.25 s needed.
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenLife, ATweenWhoseTargetWasDestroyedEndsSilently) {
    GameObject& key = GameObject::Create("Key");
    Tween move = Tweens::LocalMoveX(key.transform(), 5, 1);
    Record(move, "move");
    float value = 0;
    // A value tween has no object of its own; SetTarget ties it to the key so that it ends with
    // it.
    Tween watched = Tweens::ToFloat(0, 1, 1, [&](float v) { value = v; }).SetTarget(&key);
    Sequence s = Tweens::NewSequence();
    s.Join(Tweens::LocalMoveY(key.transform(), 1, 1)).Join(Tweens::ToFloat(0, 1, 1, nullptr));
    runtime.TickFrames(10);
    log.clear();
    Destroy(&key);
    runtime.TickFrames(3);
    EXPECT_TRUE(log.empty()); // no complete, no kill
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(watched.IsActive());
    // Ending with the target must not jump to the final value either.
    EXPECT_LT(value, 1.0f);
    EXPECT_TRUE(s.IsActive()); // its other element still runs
    runtime.TickFrames(60);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenLife, SceneUnloadAndANewRuntimeDropEveryTweenWithoutCallbacks) {
    Tween a = Tweens::LocalMoveX(MakeTransform(), 1, 1);
    Record(a, "a");
    runtime.Tick();
    log.clear();
    runtime.ResetScene();
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(log.empty());

    Tween b = Tweens::ToFloat(0, 1, 1, nullptr).SetId("Merging");
    Record(b, "b");
    {
        // A second runtime takes over while the first still lives; the tweens of the first are
        // dropped, not carried along.
        Runtime next; // as the next test would
        EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
        EXPECT_FALSE(Tweens::IsTweening("Merging"));
        EXPECT_FALSE(b.IsActive());
        float value = 0;
        Tweens::ToFloat(0, 1, 0.1f, [&](float v) { value = v; });
        next.TickFrames(10);
        EXPECT_EQ(value, 1.0f); // the engine follows the new runtime
    }
    EXPECT_TRUE(log.empty());
    // Back on the first runtime: the hooks run once per frame, not twice.
    float value = 0;
    Tweens::ToFloat(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
    runtime.TickFrames(30);
    // Thirty frames of a linear second make 0.5; hooks run twice per frame would have made 1.
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST_F(TweenLife, KillAllCompletingRunsTheCompletionsOfTweensThatExist) {
    int completed = 0;
    int chained = 0;
    Tweens::ToFloat(0, 1, 1, nullptr).OnComplete([&] {
        ++completed;
        Tweens::ToFloat(0, 1, 1, nullptr).OnComplete([&] { ++chained; }); // made during the call
    });
    // Endless loops never complete by themselves, yet KillAll(true) still calls the completion and
    // counts the tween.
    Tweens::ToFloat(0, 1, 1, nullptr).SetLoops(-1).OnComplete([&] { ++completed; });
    EXPECT_EQ(Tweens::KillAll(true), 2);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(chained, 0);
    // The tween made inside the completion is the one left, because KillAll takes only those that
    // existed when it was called.
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
    // Without the argument nothing is completed, so chained stays 0.
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(chained, 0);
}

TEST_F(TweenLife, KillAndCompleteFromInsideCallbacksAreSafe) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    int bCompleted = 0;
    // A kills itself from its update; a completion completes B, made after it; a nested completion
    // kills its own sequence by id; a start kills everything that is left.
    Tween selfKill = Tweens::LocalMoveX(a, 1, 1);
    // The captured copy is another handle to the same tween, so Kill through it ends the tween
    // that is being updated.
    selfKill.OnUpdate([selfKill]() mutable { selfKill.Kill(); });
    Tweens::ToFloat(0, 1, 0.05f, nullptr).OnComplete([] { Tweens::Complete("B"); });
    // Ten frames cover only a sixth of this second, so x can reach 3 only through the forced
    // completion.
    Tweens::LocalMoveX(b, 3, 1).SetId("B").OnComplete([&] { ++bCompleted; });
    Sequence s = Tweens::NewSequence();
    s.SetId("Merging");
    // About three frames in, this kills the sequence while it is in the middle of updating its own
    // elements.
    s.Join(Tweens::ToFloat(0, 1, 0.05f, nullptr).OnComplete([] { Tweens::Kill("Merging"); }));
    s.Join(Tweens::LocalMoveY(a, 1, 1));
    // Placed at 1 s, this step never begins, which is why z stays 0.
    s.Append(Tweens::LocalMoveZ(a, 1, 1));
    Tweens::ToFloat(0, 1, 0.1f, nullptr).SetDelay(0.1f).OnStart([] {
        Tweens::KillAll();
    }); // kills itself too
    runtime.TickFrames(10);
    EXPECT_EQ(bCompleted, 1);
    EXPECT_EQ(b.GetLocalPosition().x, 3.0f);
    EXPECT_EQ(a.GetLocalPosition().z, 0.0f);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenLife, ACallbackMayReplaceItselfOrCompleteItsOwnTween) {
    int first = 0;
    int second = 0;
    Tween t = Tweens::ToFloat(0, 1, 1, nullptr);
    t.OnUpdate([t, &first, &second]() mutable {
        ++first;
        t.OnUpdate([&second] { ++second; });
        // The running callback has just been replaced, yet it still uses its captures here, so it
        // must stay alive until it returns.
        t.Complete();
    });
    runtime.TickFrames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1); // the replacement ran once, during the completion
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenLife, ChainedTweensMadeInCallbacksKeepExactTime) {
    Transform& button = MakeTransform("Button");
    bool done = false;
    runtime.Tick();
    const double begin = Time::time;
    Tweens::Scale(button, 1.2f, 0.25f).OnComplete([&] {
        // The second tween is made inside the completion of the first and must lose no frame to
        // that: 0.25 + 0.25 s have to make 0.5, within far less than one frame.
        Tweens::Scale(button, 1, 0.25f).OnComplete([&] { done = true; });
    });
    TickUntil([&] { return done; });
    EXPECT_NEAR(Time::time - begin, 0.5, 1e-5);
}

TEST_F(TweenLife, StaleHandlesDoNothing) {
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    // A setter on an empty handle still returns a handle, so a chain works with no tween behind
    // it.
    empty.SetEase(Ease::InBack).Kill();
    Tween t = Tweens::ToFloat(0, 1, 0.01f, nullptr);
    runtime.TickFrames(3);
    EXPECT_FALSE(t.IsActive());
    Tween reused = Tweens::ToFloat(0, 1, 1, nullptr); // may take the same slot
    // The old handle must not reach a newer tween in the same slot; the unchanged duration below
    // shows that the loops were not set on it.
    t.Kill();
    t.SetLoops(-1);
    EXPECT_TRUE(reused.IsActive());
    EXPECT_EQ(reused.Duration(), 1.0f);
}

TEST_F(TweenLife, GrowingBeyondTheCapacityWarnsOnce) {
    ScopedLogCapture capture;
    Tweens::SetCapacity(2, 1);
    // Five tweens against room for two, then two sequences against room for one: both limits are
    // passed, yet one warning is expected and nothing is refused.
    for (int i = 0; i < 5; ++i)
        Tweens::ToFloat(0, 1, 1, nullptr);
    Tweens::NewSequence();
    Tweens::NewSequence();
    size_t warnings = 0;
    for (const LogLine& line : capture.Lines())
        if (line.level == LogLevel::Warning && line.text.find("capacity") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 7);
    // Makes room again, so that the tiny capacity is not left behind.
    Tweens::SetCapacity(200, 50);
}

} // namespace
