// Easing curves: every curve against its formula over [0, 1], the exact edge values, the selection
// by EaseType and the timed interpolation.
#include "extension-library/Easing/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Extensions::Easing;
using Type = Easing::EaseType;

namespace {

// The curves' formulas, written out again in double precision.
constexpr double kPi = 3.1415927;
constexpr double kHalfPi = 1.5707964;
// 13 quarter turns: sin(13 * pi / 2) is 1, so the elastic ease-in, whose power factor is 2^0 at p
// = 1, ends at 1.
constexpr double kFreq = 13 * kHalfPi;

// Four parabolas that meet at the value 1 at each break, so it makes no difference which side of a
// break a point falls on. For example, at 4/11 the first gives 121/16 * 16/121 = 1. At p = 0.5 the
// second applies: 2.26875 - 4.95 + 3.4 = 0.71875.
double Bounce(double p) {
    if (p < 4 / 11.0) return 121.0 / 16 * p * p;
    if (p < 8 / 11.0) return 363.0 / 40 * p * p - 99.0 / 10 * p + 17.0 / 5;
    if (p < 9 / 10.0) return 4356.0 / 361 * p * p - 35442.0 / 1805 * p + 16061.0 / 1805;
    return 54.0 / 5 * p * p - 513.0 / 25 * p + 268.0 / 25;
}
// The sine term pulls the curve below 0 before it rises to 1: at f = 0.5 it is 0.125 - 0.5 =
// -0.375. Values of a Back curve must therefore not be assumed to stay within [0, 1].
double Back(double f) {
    return f * f * f - f * std::sin(f * kPi);
}

// One row pairs a float function under test with a separate double formula for the same curve.
// Both are plain function pointers, so the lambdas in the table cannot capture anything. The name
// serves only the failure messages.
struct Curve {
    const char* name;
    Type type;
    float (*function)(float);
    double (*formula)(double);
};

// Rows must stand in the order of the EaseType values, since the test compares each row's index
// with its type. A curve added to the enum needs its row at the matching place and a new count in
// that test.
const Curve kCurves[] = {
    {"Linear", Type::Linear, &Easing::Linear, [](double p) { return p; }},
    {"QuadraticEaseIn", Type::QuadraticEaseIn, &Easing::QuadraticEaseIn, [](double p) { return p * p; }},
    {"QuadraticEaseOut", Type::QuadraticEaseOut, &Easing::QuadraticEaseOut,
     [](double p) { return -(p * (p - 2)); }},
    {"QuadraticEaseInOut", Type::QuadraticEaseInOut, &Easing::QuadraticEaseInOut,
     [](double p) { return p < 0.5 ? 2 * p * p : -2 * p * p + 4 * p - 1; }},
    {"CubicEaseIn", Type::CubicEaseIn, &Easing::CubicEaseIn, [](double p) { return std::pow(p, 3); }},
    {"CubicEaseOut", Type::CubicEaseOut, &Easing::CubicEaseOut,
     [](double p) { return std::pow(p - 1, 3) + 1; }},
    {"CubicEaseInOut", Type::CubicEaseInOut, &Easing::CubicEaseInOut,
     [](double p) { return p < 0.5 ? 4 * std::pow(p, 3) : 0.5 * std::pow(2 * p - 2, 3) + 1; }},
    {"QuarticEaseIn", Type::QuarticEaseIn, &Easing::QuarticEaseIn, [](double p) { return std::pow(p, 4); }},
    {"QuarticEaseOut", Type::QuarticEaseOut, &Easing::QuarticEaseOut,
     [](double p) { return std::pow(p - 1, 3) * (1 - p) + 1; }},
    {"QuarticEaseInOut", Type::QuarticEaseInOut, &Easing::QuarticEaseInOut,
     [](double p) { return p < 0.5 ? 8 * std::pow(p, 4) : -8 * std::pow(p - 1, 4) + 1; }},
    {"QuinticEaseIn", Type::QuinticEaseIn, &Easing::QuinticEaseIn, [](double p) { return std::pow(p, 5); }},
    {"QuinticEaseOut", Type::QuinticEaseOut, &Easing::QuinticEaseOut,
     [](double p) { return std::pow(p - 1, 5) + 1; }},
    {"QuinticEaseInOut", Type::QuinticEaseInOut, &Easing::QuinticEaseInOut,
     [](double p) { return p < 0.5 ? 16 * std::pow(p, 5) : 0.5 * std::pow(2 * p - 2, 5) + 1; }},
    {"SineEaseIn", Type::SineEaseIn, &Easing::SineEaseIn,
     [](double p) { return std::sin((p - 1) * kHalfPi) + 1; }},
    {"SineEaseOut", Type::SineEaseOut, &Easing::SineEaseOut, [](double p) { return std::sin(p * kHalfPi); }},
    {"SineEaseInOut", Type::SineEaseInOut, &Easing::SineEaseInOut,
     [](double p) { return 0.5 * (1 - std::cos(p * kPi)); }},
    {"CircularEaseIn", Type::CircularEaseIn, &Easing::CircularEaseIn,
     [](double p) { return 1 - std::sqrt(1 - p * p); }},
    {"CircularEaseOut", Type::CircularEaseOut, &Easing::CircularEaseOut,
     [](double p) { return std::sqrt((2 - p) * p); }},
    {"CircularEaseInOut", Type::CircularEaseInOut, &Easing::CircularEaseInOut,
     [](double p) {
         // The halves meet at 0.5, where both square roots are 0. At p = 0.75 the second gives 0.5
         // * (sqrt(1.5 * 0.5) + 1) = 0.9330127.
         return p < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * p * p))
                        : 0.5 * (std::sqrt(-(2 * p - 3) * (2 * p - 1)) + 1);
     }},
    {"ExponentialEaseIn", Type::ExponentialEaseIn, &Easing::ExponentialEaseIn,
     [](double p) { return p == 0 ? 0 : std::pow(2, 10 * (p - 1)); }},
    {"ExponentialEaseOut", Type::ExponentialEaseOut, &Easing::ExponentialEaseOut,
     [](double p) { return p == 1 ? 1 : 1 - std::pow(2, -10 * p); }},
    {"ExponentialEaseInOut", Type::ExponentialEaseInOut, &Easing::ExponentialEaseInOut,
     [](double p) {
         // Without this line the ends would miss by 0.5 * 2^-10, about 0.000488, far more than the
         // tolerance allows.
         if (p == 0 || p == 1) return p;
         return p < 0.5 ? 0.5 * std::pow(2, 20 * p - 10) : -0.5 * std::pow(2, -20 * p + 10) + 1;
     }},
    {"ElasticEaseIn", Type::ElasticEaseIn, &Easing::ElasticEaseIn,
     [](double p) { return std::sin(kFreq * p) * std::pow(2, 10 * (p - 1)); }},
    {"ElasticEaseOut", Type::ElasticEaseOut, &Easing::ElasticEaseOut,
     [](double p) { return std::sin(-kFreq * (p + 1)) * std::pow(2, -10 * p) + 1; }},
    {"ElasticEaseInOut", Type::ElasticEaseInOut, &Easing::ElasticEaseInOut,
     [](double p) {
         // Both halves give 0.5 at the middle: this one approaches 0.5 * 1 * 2^0, the other starts
         // at 0.5 * (-1 + 2).
         if (p < 0.5) return 0.5 * std::sin(kFreq * 2 * p) * std::pow(2, 10 * (2 * p - 1));
         // At p = 1 the sine is taken at 13 half turns and is about 0, leaving 0.5 * 2 = 1.
         return 0.5 * (std::sin(-kFreq * (2 * p)) * std::pow(2, -10 * (2 * p - 1)) + 2);
     }},
    {"BackEaseIn", Type::BackEaseIn, &Easing::BackEaseIn, [](double p) { return Back(p); }},
    {"BackEaseOut", Type::BackEaseOut, &Easing::BackEaseOut, [](double p) { return 1 - Back(1 - p); }},
    {"BackEaseInOut", Type::BackEaseInOut, &Easing::BackEaseInOut,
     [](double p) { return p < 0.5 ? 0.5 * Back(2 * p) : 0.5 * (1 - Back(1 - (2 * p - 1))) + 0.5; }},
    {"BounceEaseIn", Type::BounceEaseIn, &Easing::BounceEaseIn, [](double p) { return 1 - Bounce(1 - p); }},
    {"BounceEaseOut", Type::BounceEaseOut, &Easing::BounceEaseOut, &Bounce},
    {"BounceEaseInOut", Type::BounceEaseInOut, &Easing::BounceEaseInOut,
     [](double p) { return p < 0.5 ? 0.5 * (1 - Bounce(1 - 2 * p)) : 0.5 * Bounce(2 * p - 1) + 0.5; }},
};

// Every branch of the piecewise curves is hit (the bounces break at 4/11, 8/11 and 9/10).
const float kPoints[] = {0.0f, 0.1f, 0.2f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.8f, 0.95f, 1.0f};

} // namespace

TEST(Easing, EveryCurveFollowsItsFormulaAndIsChosenByItsType) {
    // The loop below uses the literal 31, so a table of another length has to stop the test here,
    // before the loop reads past its end or skips rows.
    ASSERT_EQ(std::size(kCurves), 31u);
    for (int i = 0; i < 31; ++i) {
        const Curve& c = kCurves[i];
        EXPECT_EQ(static_cast<int>(c.type), i) << c.name;
        for (float p : kPoints) {
            const float value = c.function(p);
            // The function works in float and the formula in double, so they agree only up to
            // float rounding.
            EXPECT_NEAR(value, c.formula(p), 2e-6) << c.name << " at " << p;
            // Exact equality is right here: choosing by type must run the very same function, so
            // not even the last bit may differ.
            EXPECT_EQ(Easing::Interpolate(p, c.type), value) << c.name << " at " << p;
        }
        // On [0, 1] every curve runs from 0 to 1.
        EXPECT_NEAR(c.function(0), 0, 1e-6) << c.name;
        // A tolerance again, because curves built on sine or cosine reach their ends only up to
        // rounding.
        EXPECT_NEAR(c.function(1), 1, 1e-6) << c.name;
    }
}

TEST(Easing, LandmarkValues) {
    // Fixed numbers that do not depend on the formulas above, so a mistake made in both a function
    // and its formula still shows. For example, QuinticEaseInOut at 0.25 is 16 / 1024 = 0.015625,
    // and ExponentialEaseOut at 0.5 is 1 - 2^-5 = 0.96875.
    struct {
        float (*function)(float);
        float p;
        float expected;
    } const cases[] = {
        {&Easing::QuadraticEaseInOut, 0.5f, 0.5f},     {&Easing::SineEaseInOut, 0.5f, 0.5f},
        {&Easing::BackEaseIn, 0.5f, -0.375f},          {&Easing::BounceEaseOut, 0.5f, 0.71875f},
        {&Easing::ElasticEaseIn, 0.5f, -0.0220971f},   {&Easing::CircularEaseInOut, 0.75f, 0.9330127f},
        {&Easing::QuinticEaseInOut, 0.25f, 0.015625f}, {&Easing::ExponentialEaseOut, 0.5f, 0.96875f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.function(c.p), c.expected, 1e-6) << c.p;
}

TEST(Easing, EdgeValues) {
    EXPECT_NEAR(Easing::BounceEaseOut(1), 1, 1e-6);
    EXPECT_NEAR(Easing::ElasticEaseOut(0), 0, 1e-6);
    EXPECT_EQ(Easing::ExponentialEaseIn(0), 0.0f);                      // exactly: 2^-10 would be 0.000977
    EXPECT_NEAR(Easing::ExponentialEaseIn(1e-30f), 0.0009765625, 1e-9); // only exactly 0 is special
    // Close enough to 1 the input itself comes back; the power formula would give about 0.99902.
    // At 0.999, checked below, the formula applies again, so the tolerance lies somewhere between
    // those two distances from 1.
    EXPECT_EQ(Easing::ExponentialEaseOut(0.9999995f), 0.9999995f);
    EXPECT_EQ(Easing::ExponentialEaseInOut(0.9999995f), 0.9999995f);
    EXPECT_NE(Easing::ExponentialEaseOut(0.999f), 0.999f);
    EXPECT_EQ(Easing::ExponentialEaseInOut(0.0f), 0.0f);
    // A type outside the enum, above or below, falls back to the linear curve and returns the time
    // unchanged.
    EXPECT_EQ(Easing::Interpolate(0.3f, static_cast<Type>(45)), 0.3f);
    EXPECT_EQ(Easing::Interpolate(0.3f, static_cast<Type>(-1)), 0.3f);
    EXPECT_FLOAT_EQ(13 * Easing::HALF_PI, 20.420353f);
}

TEST(Easing, TimedInterpolationAdvancesClampsAndWritesBack) {
    float t = 0.1f;
    // The step is 0.5 / 2 = 0.25 and reverse subtracts it: 0.1 - 0.25 is below 0 and is clamped.
    EXPECT_EQ(Easing::Interpolate(t, 2, 0.5f, true, Type::Linear), 0.0f);
    EXPECT_EQ(t, 0.0f);

    t = 0.5f;
    // 0.5 + 0.25 = 0.75, and 0.75 squared is 0.5625. The variable receives the plain time, not the
    // eased value, so the next call can go on from it.
    EXPECT_FLOAT_EQ(Easing::Interpolate(t, 2, 0.5f, false, Type::QuadraticEaseIn), 0.5625f);
    EXPECT_FLOAT_EQ(t, 0.75f);
    // The step of 2.5 would carry the time to 3.25; it stops at 1. Direction and curve are left to
    // their defaults.
    Easing::Interpolate(t, 2, 5);
    EXPECT_EQ(t, 1.0f);
}

TEST(Easing, TimedInterpolationWithoutADurationOrWithNaNNeverGivesNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Here expected is the time written back, not the eased value; the loop derives the latter
    // from it.
    struct {
        float start, duration, delta;
        bool reverse;
        float expected;
    } const cases[] = {
        {0.3f, 0, 0.1f, false, 1}, // no duration: over at once, at the end
        {0.3f, 0, 0, false, 1},    // 0 / 0 would be NaN
        {0.3f, 0, 0.1f, true, 0},  // backwards: the end is 0
        {0.3f, -2, 0.1f, false, 1},  {0.3f, nan, 0.1f, false, 1},
        {0.3f, 1, nan, false, 0.3f}, // no step: the time stays
        {nan, 1, 0.1f, false, 0.1f}, // a NaN time counts as 0
    };
    for (const auto& c : cases) {
        // Interpolate writes to its first argument, so each row needs a copy of its start time.
        float t = c.start;
        const float value = Easing::Interpolate(t, c.duration, c.delta, c.reverse, Type::BounceEaseOut);
        // A NaN result would fail this check too, since NaN compares unequal to everything.
        EXPECT_FLOAT_EQ(t, c.expected) << c.start << " " << c.duration << " " << c.delta;
        EXPECT_FLOAT_EQ(value, Easing::BounceEaseOut(c.expected));
    }
}
