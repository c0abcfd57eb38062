// Eases: exact ends, known points, shapes; the punch curve.
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Ease;
using platform::Evaluate;

namespace {

// Checks the easing functions through Evaluate(ease, t) and the punch shape through PunchCurve(t,
// vibrato, elasticity), both called directly, with no runtime or frames. This table feeds the
// checks that every listed ease is put through, while Wavers takes out the curves of which a
// steady rise cannot be asked. The remaining tests compare single points or scan a curve in small
// steps for its extremes. An ease left out of the table escapes the shared checks.
constexpr Ease kAll[] = {
    Ease::Unset,      Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,
    Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,
    Ease::OutExpo,    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,
    Ease::OutBounce,  Ease::InOutBounce,  Ease::Flash,   Ease::InFlash,  Ease::OutFlash,   Ease::InOutFlash,
};

// Curves that leave [0, 1] or turn back on the way (bounces, flashes).
bool Wavers(Ease e) {
    // An ease missing from this list falls to the default and is held to a steady rise within [0,
    // 1], so a new overshooting or bouncing curve has to be added here.
    switch (e) {
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
    case Ease::InBounce:
    case Ease::OutBounce:
    case Ease::InOutBounce:
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
        return true;
    default:
        return false;
    }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // The ends are compared exactly, since a rounding error here would leave a finished tween
        // just off its target.
        EXPECT_EQ(Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Evaluate(e, 1), 1.0f);
        // Times outside [0, 1] give the value of the nearer end, and NaN counts as the start.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
    }
}

TEST(Ease, SteadyCurvesRiseMonotonicallyWithinTheRange) {
    for (Ease e : kAll) {
        if (Wavers(e)) continue;
        SCOPED_TRACE(static_cast<int>(e));
        float last = 0;
        for (int i = 1; i <= 200; ++i) {
            const float v = Evaluate(e, static_cast<float>(i) / 200);
            // The small slack forgives float rounding between neighbouring samples, which lie
            // 0.005 apart.
            EXPECT_GE(v, last - 1e-6f);
            EXPECT_LE(v, 1.0f + 1e-6f);
            last = v;
        }
    }
}

TEST(Ease, KnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InExpo at 0.5 is 2^(10 * 0.5 - 10) = 2^-5 = 0.03125, and InCirc at 0.6 is 1 - sqrt(1 - 0.36)
    // = 0.2. InBounce mirrors OutBounce, so its 0.234375 is 1 - 0.765625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.6f, 0.2f},         {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::Flash, 0.2f, 1.0f},
        {Ease::Flash, 0.4f, 0.0f},          {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, UnsetIsTheDefaultOutQuad) {
    // Rounding of the step adds up in t, but both calls get the same t, so exact equality can
    // still be asked.
    for (float t = 0; t <= 1; t += 0.05f)
        EXPECT_EQ(Evaluate(Ease::Unset, t), Evaluate(Ease::OutQuad, t));
}

TEST(Ease, BackAndElasticGoBeyondTheRange) {
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
    float highest = 0;
    for (float t = 0; t < 1; t += 0.01f)
        highest = std::max(highest, Evaluate(Ease::OutElastic, t));
    EXPECT_GT(highest, 1.2f);
}

TEST(Ease, PunchReachesTheFullPunchFirstAndRestsAtBothEnds) {
    for (int vibrato : {1, 2, 10}) {
        SCOPED_TRACE(vibrato);
        EXPECT_EQ(platform::PunchCurve(0, vibrato, 1), 0.0f);
        EXPECT_EQ(platform::PunchCurve(1, vibrato, 1), 0.0f);
        // The curve runs through vibrato + 1 equal legs and peaks at the end of the first: at 1/3
        // for vibrato 2, at 1/11 for 10.
        const float firstExtreme = 1.0f / static_cast<float>(vibrato + 1);
        EXPECT_NEAR(platform::PunchCurve(firstExtreme, vibrato, 1), 1.0f, 1e-5f);
        float highest = 0;
        for (float t = 0; t <= 1; t += 0.001f)
            highest = std::max(highest, platform::PunchCurve(t, vibrato, 1));
        EXPECT_LE(highest, 1.0f + 1e-6f);
    }
}

TEST(Ease, PunchElasticityScalesTheSwingsBackAcrossTheStart) {
    // Vibrato 2: out to +1, back to -elasticity / 2, then rest.
    EXPECT_NEAR(platform::PunchCurve(2.0f / 3, 2, 1), -0.5f, 1e-5f);
    EXPECT_NEAR(platform::PunchCurve(2.0f / 3, 2, 0.5f), -0.25f, 1e-5f);
    // Starting from 0, this can change only if some sample falls below the start.
    float lowest = 0;
    for (float t = 0; t <= 1; t += 0.001f)
        lowest = std::min(lowest, platform::PunchCurve(t, 10, 0));
    EXPECT_GE(lowest, 0.0f); // no elasticity: it never crosses the start
}

} // namespace
