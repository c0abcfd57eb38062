// Easer: a run from 0 to 1 over the duration, finishing, resetting, running backwards, and the
// cases that would divide by zero.
#include "extension-library/Easing/Easer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Extensions::Easer;
using Type = Extensions::Easing::EaseType;

TEST(Easer, RunsOverItsDurationAndReportsTheCallThatFinishes) {
    Easer easer;
    // A new Easer has usable defaults: one second, linear, time 0. The tests below rely on them
    // wherever they set no duration or curve.
    EXPECT_EQ(easer.Duration(), 1.0f);
    EXPECT_EQ(easer.EaseType(), Type::Linear);
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);
    std::vector<bool> running;
    // 0.25 is exact in binary, so four steps add up to exactly 1 and the fourth call is the one
    // that returns false. With 0.1 the finishing call would depend on rounding.
    for (int i = 0; i < 4; ++i)
        running.push_back(easer.Update(0.25f));
    EXPECT_EQ(running, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(easer.InterpolatedValue(), 1.0f);
    EXPECT_FALSE(easer.Update(0.25f)); // stays finished until Reset
    EXPECT_EQ(easer.Time(), 1.0f);
}

TEST(Easer, EasesWithItsCurveAndItsDuration) {
    Easer easer;
    easer.SetDuration(2);
    easer.SetEaseType(Type::QuadraticEaseIn);
    // Time() is the normalised time, not seconds: 1 / 2 gives 0.5, and the curve squares that to
    // 0.25.
    EXPECT_TRUE(easer.Update(1));
    EXPECT_FLOAT_EQ(easer.Time(), 0.5f);
    EXPECT_FLOAT_EQ(easer.InterpolatedValue(), 0.25f);
    easer.SetDuration(4); // the rest runs at the new speed
    // The stored 0.5 is not rescaled when the duration changes; this step adds 1 / 4 to it and
    // gives 0.75.
    EXPECT_TRUE(easer.Update(1));
    EXPECT_FLOAT_EQ(easer.Time(), 0.75f);
}

TEST(Easer, ResetStartsAgainAndKeepsDurationAndCurve) {
    Easer easer;
    easer.SetDuration(0.5f);
    easer.SetEaseType(Type::CubicEaseIn);
    EXPECT_FALSE(easer.Update(1));
    easer.Reset();
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);
    EXPECT_EQ(easer.Duration(), 0.5f);
    EXPECT_EQ(easer.EaseType(), Type::CubicEaseIn);
    // 0.25 / 0.5 puts the time at 0.5, and 0.5 cubed is 0.125, so both kept settings show in one
    // value.
    EXPECT_TRUE(easer.Update(0.25f));
    EXPECT_FLOAT_EQ(easer.InterpolatedValue(), 0.125f);
}

TEST(Easer, NegativeDeltaRunsBackwardsDownToZero) {
    Easer easer;
    easer.Update(0.75f);
    EXPECT_TRUE(easer.Update(-0.5f));
    EXPECT_FLOAT_EQ(easer.Time(), 0.25f);
    // Running into 0 clamps the time but still returns true; only the upper end counts as
    // finished.
    EXPECT_TRUE(easer.Update(-5));
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);
}

TEST(Easer, ZeroDurationFinishesAtTheFirstUpdateWithTheCurveAtOne) {
    for (float delta : {0.0f, 0.016f}) {
        Easer easer;
        easer.SetEaseType(Type::ElasticEaseIn);
        easer.SetDuration(0);
        EXPECT_FALSE(easer.Update(delta)) << delta;
        EXPECT_EQ(easer.Time(), 1.0f);
        // The expected value comes from the curve itself, because its sine need not round to
        // exactly 1.
        EXPECT_EQ(easer.InterpolatedValue(), Extensions::Easing::ElasticEaseIn(1));
    }
    Easer negative;
    negative.SetDuration(-1);
    EXPECT_FALSE(negative.Update(0.1f));
    EXPECT_EQ(negative.InterpolatedValue(), 1.0f);
}

TEST(Easer, NaNDeltaChangesNothing) {
    Easer easer;
    easer.Update(0.5f);
    EXPECT_TRUE(easer.Update(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(easer.Time(), 0.5f);
    EXPECT_EQ(easer.InterpolatedValue(), 0.5f);
}
