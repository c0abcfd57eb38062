// Sequences: append, join, insert, intervals and callbacks; loops and eases of the whole; nesting.
#include "TweenTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/MathConventions.h"

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Builds sequences between frames, runs them for a counted number of frames and checks positions,
// durations and callback logs at chosen moments. Append puts an element at the end, Join starts
// one beside the last appended element, and Insert places one at a given time; Duration tells the
// length they add up to. A frame is 1/60 s, so 15 frames are 0.25 s. A sequence has to be built
// before its first frame, because it takes no elements once it has begun. TimeToComplete plays its
// sequence to the end, so it comes last in a test.
class Sequences : public tweentest::TweenTest {
protected:
    // Seconds from now (between frames) to the completion of `s`.
    double TimeToComplete(Sequence s) {
        // The callback refers to this local flag, so the sequence has to complete before the
        // method returns.
        bool done = false;
        s.OnComplete([&] { done = true; });
        const double begin = Time::time;
        TickUntil([&] { return done; });
        return Time::time - begin;
    }
};

TEST_F(Sequences, JoinedTurnsWithOneAppendedAfterThemLastTwoT) {
    constexpr float T = 0.25f;
    std::vector<Transform*> keys;
    for (int k = 0; k < 3; ++k)
        keys.push_back(&MakeTransform("Key"));
    Transform& entering = MakeTransform("Entering");
    entering.SetLocalEulerAngles({0, 100, 0});
    Sequence s = Tweens::NewSequence();
    // Turns to 45, 90 and 135 degrees, all starting at 0 because nothing has been appended yet.
    for (int k = 0; k < 3; ++k)
        s.Join(Tweens::LocalRotate(*keys[static_cast<size_t>(k)], {0, 45.0f * (k + 1), 0}, T));
    s.Append(Tweens::LocalRotate(entering, {0, 300, 0}, T));
    // The three joined turns share one T, and the appended one adds the second.
    EXPECT_FLOAT_EQ(s.Duration(), 2 * T);

    bool done = false;
    s.OnComplete([&] { done = true; });
    runtime.TickFrames(14); // 14/60 s < T: the joined turns run, the appended one waits
    EXPECT_NEAR(entering.GetLocalEulerAngles().y, 100, 1e-3f);
    EXPECT_GT(keys[0]->GetLocalEulerAngles().y, 1.0f);
    runtime.TickFrames(15); // elapsed 29/60
    EXPECT_NEAR(keys[2]->GetLocalEulerAngles().y, 135, 1e-3f);
    EXPECT_FALSE(done);
    runtime.Tick(); // elapsed 30/60 = 2T
    EXPECT_TRUE(done);
    EXPECT_NEAR(entering.GetLocalEulerAngles().y, 300, 1e-3f);
}

TEST_F(Sequences, AppendedFirstThenJoinedAllTurnTogether) {
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(MakeTransform(), 1, 0.25f));
    s.Join(Tweens::LocalMoveX(MakeTransform(), 1, 0.25f));
    s.Join(Tweens::LocalMoveX(MakeTransform(), 1, 0.25f));
    // Appended one after another the three would take 0.75 s; joined to the first they take 0.25
    // s.
    EXPECT_NEAR(TimeToComplete(s), 0.25, 1e-5);
}

TEST_F(Sequences, JoinStartsWithTheMostRecentlyAppendedElementNotWithAnInsert) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the builders capture nothing.
        void (*build)(Sequence&, Transform&);
        float joinedStarts;
        float length;
    };
    const Case cases[] = {
        {"join at the start", [](Sequence&, Transform&) {}, 0, 0.5f},
        {"after an append",
         [](Sequence& s, Transform& o) {
             // Y takes 0 to 0.25 and Z 0.25 to 0.5; the join starts with Z and ends at 0.25 + 0.5
             // = 0.75.
             s.Append(Tweens::LocalMoveY(o, 1, 0.25f));
             s.Append(Tweens::LocalMoveZ(o, 1, 0.25f));
         },
         0.25f, 0.75f},
        // An interval is an appended element too: a join after it starts where it starts.
        {"after an interval", [](Sequence& s, Transform&) { s.AppendInterval(0.75f); }, 0, 0.75f},
        {"after an insert",
         [](Sequence& s, Transform& o) {
             s.Append(Tweens::LocalMoveY(o, 1, 0.25f));
             // The insert reaches from 1 to 1.25 and so sets the length, but the join still starts
             // with the Y move at 0.
             s.Insert(1, Tweens::LocalMoveZ(o, 1, 0.25f));
         },
         0, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& other = MakeTransform("Other");
        Transform& joined = MakeTransform("Joined");
        Sequence s = Tweens::NewSequence();
        c.build(s, other);
        // Stays negative if the joined tween never begins, which fails the check below.
        double startedAt = -1;
        s.Join(Tweens::LocalMoveX(joined, 1, 0.5f).OnStart([&] { startedAt = Time::time; }));
        EXPECT_FLOAT_EQ(s.Duration(), c.length);
        const double begin = Time::time;
        // 100 frames are 1.67 s, more than the longest case of 1.25 s.
        runtime.TickFrames(100);
        // Made between frames, its first update comes one frame later: a start at 0 reads 1/60.
        EXPECT_NEAR(startedAt - begin, std::max(c.joinedStarts, tweentest::kDt), 1e-5);
    }
}

TEST_F(Sequences, InsertIntervalAndCallbacksFireAtTheirPlaces) {
    std::vector<std::string> log;
    float value = 0;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback([&] { log.push_back("first"); });
    s.Append(Tweens::ToFloat(0, 1, 0.25f, [&](float v) { value = v; }).OnComplete([&] {
        log.push_back("tween");
    }));
    s.AppendInterval(0.25f);
    s.AppendCallback([&] { log.push_back("after interval"); });
    // A tween of no length acts as a marker through its completion; inserted at 0.1, it does not
    // lengthen the sequence.
    s.Insert(0.1f, Tweens::ToFloat(0, 1, 0, nullptr).OnComplete([&] { log.push_back("inserted"); }));
    s.OnComplete([&] { log.push_back("sequence"); });
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    runtime.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // Eleven frames in all are 0.183 s, past the insert at 0.1 but short of the tween's end at
    // 0.25.
    runtime.TickFrames(10);
    EXPECT_EQ(log.size(), 2u);
    runtime.TickFrames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "inserted", "tween"}));
    EXPECT_EQ(value, 1.0f);
    runtime.TickFrames(8); // elapsed 28/60
    EXPECT_EQ(log.size(), 3u);
    // Passes 0.5 s; a callback at the very end still runs before the sequence's own completion.
    runtime.TickFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "inserted", "tween", "after interval", "sequence"}));
}

TEST_F(Sequences, LaterStepsOnOneAxisStartFromWhereTheEarlierOnesEnded) {
    // The forward slide of a column key: Y up, Z across, Y down, each a third of the time.
    Transform& key = MakeTransform("Key");
    key.SetLocalPosition({0, 0.25f, 2.2f});
    Sequence s = Tweens::NewSequence();
    s.SetId("ColumnMove").SetEase(Ease::Linear);
    s.Append(Tweens::LocalMoveY(key, 1.5f, 0.1f));
    s.Append(Tweens::LocalMoveZ(key, 5.2f, 0.1f));
    // This step must start from the 1.5 that the first one reached. With a start value taken while
    // building, it would go from 0.25 to 0.25 and the key would drop at once.
    s.Append(Tweens::LocalMoveY(key, 0.25f, 0.1f));
    std::vector<glm::vec3> path;
    for (int f = 0; f < 25; ++f) {
        runtime.Tick();
        path.push_back(key.GetLocalPosition());
    }
    EXPECT_FALSE(Tweens::IsTweening("ColumnMove"));
    EXPECT_EQ(key.GetLocalPosition(), glm::vec3(0, 0.25f, 5.2f));
    float highest = 0;
    for (const glm::vec3& p : path)
        highest = std::max(highest, p.y);
    // Y rests at the top while Z crosses, so some frame shows the exact 1.5.
    EXPECT_EQ(highest, 1.5f);
    EXPECT_NEAR(path[9].y, 1.5f, 1e-5f); // elapsed 0.15: across at the top
}

TEST_F(Sequences, DelayAndEaseOfTheWholeSequence) {
    Transform& a = MakeTransform("A");
    Sequence s = Tweens::NewSequence();
    s.SetEase(Ease::InQuad).SetDelay(0.5f);
    // Linear inside, so that the ease of the whole shows alone: at half time 0.5 * 0.5 gives x
    // 0.25.
    s.Join(Tweens::LocalMoveX(a, 1, 1).SetEase(Ease::Linear));
    runtime.TickFrames(30); // the delay
    EXPECT_NEAR(a.GetLocalPosition().x, 0, 1e-4f);
    runtime.TickFrames(30);
    EXPECT_NEAR(a.GetLocalPosition().x, 0.25f, 1e-3f); // InQuad of the sequence's half time
    runtime.TickFrames(30);
    EXPECT_EQ(a.GetLocalPosition().x, 1.0f);
}

TEST_F(Sequences, YoyoSequenceOfTwoLoopsEndsWhereItStartedAndRestartReplaysItsCallbacks) {
    Transform& a = MakeTransform("A");
    a.SetLocalPosition({2, 0, 0});
    int callbacks = 0;
    int steps = 0;
    Sequence yoyo = Tweens::NewSequence();
    yoyo.Append(Tweens::LocalMoveX(a, 5, 0.25f));
    // With a second element on another axis, the way back has to undo Y first and then X.
    yoyo.Append(Tweens::LocalMoveY(a, 3, 0.25f));
    yoyo.SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    Sequence restart = Tweens::NewSequence();
    // The callback sits at the end of each 0.1 s round, so three rounds call it three times.
    restart.AppendInterval(0.1f).AppendCallback([&] { ++callbacks; }).SetLoops(3);
    runtime.TickFrames(30); // the turn
    EXPECT_NEAR(a.GetLocalPosition().x, 5, 1e-4f);
    EXPECT_NEAR(a.GetLocalPosition().y, 3, 1e-4f);
    // 70 frames in all are past the 1 s that both loops take.
    runtime.TickFrames(40);
    EXPECT_EQ(a.GetLocalPosition(), glm::vec3(2, 0, 0));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(Sequences, RestartLoopRewindsTheElementsBeforeTheNextRound) {
    Transform& a = MakeTransform("A");
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(a, 1, 0.25f).SetEase(Ease::Linear));
    // The interval holds A at 1 until the round ends, so an x of 0 can come only from the rewind.
    s.AppendInterval(0.25f);
    s.SetLoops(2);
    runtime.TickFrames(30); // 0.5 s: the second round begins at x 0
    EXPECT_NEAR(a.GetLocalPosition().x, 0, 1e-4f);
    // 8/60 s into a linear move of 0.25 s gives x 0.533.
    runtime.TickFrames(8);
    EXPECT_NEAR(a.GetLocalPosition().x, 8.0f / 60 / 0.25f, 1e-3f);
}

TEST_F(Sequences, NestedSequencesRunInsideTheirParent) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::LocalMoveX(a, 1, 0.25f)).Append(Tweens::LocalMoveY(a, 1, 0.25f));
    Sequence outer = Tweens::NewSequence();
    outer.Append(inner).Append(Tweens::LocalMoveX(b, 1, 0.25f));
    // 0.5 s of the inner sequence plus 0.25 s of the move after it.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
    runtime.TickFrames(30);
    EXPECT_EQ(a.GetLocalPosition(), glm::vec3(1, 1, 0));
    // The inner sequence has only just ended, so B is still at its start.
    EXPECT_NEAR(b.GetLocalPosition().x, 0.0f, 1e-5f);
    runtime.TickFrames(15);
    EXPECT_EQ(b.GetLocalPosition().x, 1.0f);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(Sequences, AYoyoOverANestedLoopingSequencePlaysItsRoundsBackwards) {
    Transform& a = MakeTransform("A");
    int completions = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::LocalMoveX(a, 1, 0.1f).SetEase(Ease::Linear).OnComplete([&] { ++completions; }));
    inner.SetLoops(2); // x: 0 to 1, then again 0 to 1
    Sequence outer = Tweens::NewSequence();
    outer.Append(inner).SetLoops(2, LoopType::Yoyo);
    // Two rounds of 0.1 s, there and back: 0.1 * 2 * 2 = 0.4.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.4f);
    runtime.TickFrames(9); // 0.15 s: the second round
    EXPECT_NEAR(a.GetLocalPosition().x, 0.5f, 1e-4f);
    // On the way back the time is mirrored: 0.4 - 0.25 = 0.15 is again the middle of the second
    // round, and 0.35 becomes 0.05, the middle of the first.
    runtime.TickFrames(6); // 0.25 s: back through the second round
    EXPECT_NEAR(a.GetLocalPosition().x, 0.5f, 1e-4f);
    runtime.TickFrames(6); // 0.35 s: back through the first round
    EXPECT_NEAR(a.GetLocalPosition().x, 0.5f, 1e-4f);
    runtime.TickFrames(10);
    EXPECT_EQ(a.GetLocalPosition().x, 0.0f);
    EXPECT_EQ(completions, 2); // each forward round; going back calls nothing
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(Sequences, AnEmptySequenceCompletesOnItsFirstUpdate) {
    bool done = false;
    Tweens::NewSequence().OnComplete([&] { done = true; });
    // TickUntil returns the number of frames it took; even with nothing to play, completion waits
    // for a frame.
    EXPECT_EQ(TickUntil([&] { return done; }), 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(Sequences, RefusesElementsThatCannotJoin) {
    ScopedLogCapture log;
    Transform& a = MakeTransform("A");
    Tween running = Tweens::LocalMoveX(a, 1, 1);
    // One frame makes the tween begin, which bars it from joining a sequence.
    runtime.Tick();
    Sequence s = Tweens::NewSequence();
    s.Append(running); // already began: stays on its own
    EXPECT_TRUE(log.Contains("has begun", LogLevel::Error));
    Tween inside = Tweens::LocalMoveY(a, 1, 1);
    s.Append(inside);
    Sequence other = Tweens::NewSequence();
    other.Append(inside);
    EXPECT_TRUE(log.Contains("already part of a sequence", LogLevel::Error));
    s.Append(s);
    EXPECT_TRUE(log.Contains("cannot contain itself", LogLevel::Error));
    // Now the sequence itself begins, and from here on its elements are fixed.
    runtime.Tick();
    s.Append(Tweens::LocalMoveZ(a, 1, 1));
    EXPECT_TRUE(log.Contains("once it has begun", LogLevel::Error));
    // Only the one accepted move of 1 s counts; the refused ones add no length.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // The tween refused first still runs on its own; killing by target ends it together with the
    // nested move.
    Tweens::Kill(&a);
}

} // namespace
