// Ranges: interpolation with truncation and the 32-bit bounds, random draws and their ends, clamps
// and membership, for all four kinds.
#include "extension-library/Easing/FloatRange.h"
#include "extension-library/Easing/IntRange.h"
#include "extension-library/Easing/Vector2Range.h"
#include "extension-library/Easing/Vector3Range.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace Extensions;

namespace {
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
// Comparisons with NaN are false, so clamping and membership need their own cases for it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(Range, IntInterpolationTruncatesTowardZero) {
    // Truncation drops the fraction in both directions: 9.9 becomes 9, and 10 + 0.25 * (0 - 10) =
    // 7.5 becomes 7. Times outside [0, 1] are clamped first, so 7 gives max and -3 gives min.
    struct {
        int min, max;
        float t;
        int expected;
    } const cases[] = {
        {0, 10, 0.99f, 9}, {0, 10, 1, 10},      {0, 10, 7, 10},
        {0, 10, -3, 0},    {-10, 0, 0.05f, -9}, // -9.5 truncates toward zero
        {10, 0, 0.25f, 7},                      // bounds the other way round
        {0, 10, kNaN, 0},                       // a NaN time counts as 0
    };
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside IntRange{...} would split the macro's arguments.
    for (const auto& c : cases)
        EXPECT_EQ((IntRange{c.min, c.max}.Get(c.t)), c.expected) << c.min << ".." << c.max << " at " << c.t;
}

TEST(Range, IntInterpolationStaysInsideThe32BitRange) {
    // float(INT_MAX) is 2^31, one past the largest int: converting it would be undefined.
    EXPECT_EQ((IntRange{0, kIntMax}.Get(1)), kIntMax);
    EXPECT_EQ((IntRange{kIntMin, kIntMax}.Get(0)), kIntMin);
    EXPECT_EQ((IntRange{kIntMin, kIntMax}.Get(1)), kIntMax);
    // The width of this range is 4294967295, more than an int can hold, so max - min must not be
    // computed in int. The exact middle is -0.5, which truncates to 0.
    EXPECT_EQ((IntRange{kIntMin, kIntMax}.Get(0.5f)), 0);
    EXPECT_EQ((IntRange{kIntMax, kIntMin}.Get(0)), kIntMax);
}

TEST(Range, IntDrawNeverReturnsMax) {
    // A fixed seed makes the draws the same on every run.
    platform::Random::InitState(7);
    const IntRange range{0, 10};
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(range.Get());
    // Comparing the whole set checks two things at once: every value from 0 to 9 turns up, and 10
    // never does.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ((IntRange{4, 4}.Get()), 4);
    EXPECT_EQ((IntRange{9, 2}.Get()), 9); // the platform's draw gives min when max < min
}

TEST(Range, FloatInterpolationAndDrawIncludeBothEnds) {
    const FloatRange range{2, 4};
    EXPECT_EQ(range.Get(-3), 2.0f);
    EXPECT_EQ(range.Get(7), 4.0f);
    EXPECT_FLOAT_EQ(range.Get(0.25f), 2.5f);
    EXPECT_EQ(range.Get(kNaN), 2.0f);
    platform::Random::InitState(3);
    // The inclusive test is needed because a float draw may return max itself, unlike the int
    // draw.
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(range.IsInRangeInclusive(range.Get()));
}

TEST(Range, ClampAndMembershipOfEveryKind) {
    const IntRange ints{1, 5};
    EXPECT_EQ(ints.Clamp(-2), 1);
    EXPECT_EQ(ints.Clamp(9), 5);
    EXPECT_EQ(ints.Clamp(3), 3);
    int i = 12;
    // The pointer form changes the variable in place instead of returning the result.
    ints.Clamp(&i);
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(ints.IsInRangeExclusive(1));
    EXPECT_TRUE(ints.IsInRangeInclusive(1));
    EXPECT_TRUE(ints.IsInRangeExclusive(2));
    EXPECT_FALSE(ints.IsInRangeInclusive(6));

    const FloatRange floats{-1, 1};
    EXPECT_EQ(floats.Clamp(-4), -1.0f);
    float f = 3;
    floats.Clamp(&f);
    EXPECT_EQ(f, 1.0f);
    floats.Clamp(static_cast<float*>(nullptr)); // nothing to clamp
    EXPECT_FALSE(floats.IsInRangeExclusive(-1));
    EXPECT_TRUE(floats.IsInRangeInclusive(-1));
    // NaN lies in no range, even with inclusive bounds.
    EXPECT_FALSE(floats.IsInRangeInclusive(kNaN));

    const Vector2Range v2{{0, 0}, {1, 2}};
    // Each component is clamped against its own bounds: x rises from -1 to 0, y falls from 3 to 2.
    EXPECT_EQ(v2.Clamp({-1, 3}), glm::vec2(0, 2));
    glm::vec2 p2{5, 1};
    v2.Clamp(&p2);
    EXPECT_EQ(p2, glm::vec2(1, 1));
    EXPECT_FALSE(v2.IsInRangeExclusive(v2.min));
    EXPECT_TRUE(v2.IsInRangeInclusive(v2.min));
    EXPECT_FALSE(v2.IsInRangeExclusive({0.5f, 2})); // one component on its bound
    EXPECT_TRUE(v2.IsInRangeExclusive({0.5f, 1}));

    const Vector3Range v3{{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(v3.Clamp({-1, 1, 9}), glm::vec3(0, 1, 3));
    EXPECT_FALSE(v3.IsInRangeExclusive(v3.min));
    EXPECT_TRUE(v3.IsInRangeInclusive(v3.min));
    // One component outside is enough: z = 3.5 exceeds 3 although x and y fit.
    EXPECT_FALSE(v3.IsInRangeInclusive({0.5f, 1, 3.5f}));
}

TEST(Range, ReversedBoundsClampToMinBelowAndMaxAboveAndContainNothing) {
    // The bounds are not swapped, and the order of the checks decides: 5 is both below min and
    // above max, and the min check wins.
    const IntRange range{10, 0};
    EXPECT_EQ(range.Clamp(5), 10);  // below min
    EXPECT_EQ(range.Clamp(-5), 10); // below min too
    EXPECT_EQ(range.Clamp(20), 0);  // above max and not below min
    for (int v : {-1, 0, 5, 10, 11}) {
        EXPECT_FALSE(range.IsInRangeExclusive(v)) << v;
        EXPECT_FALSE(range.IsInRangeInclusive(v)) << v;
    }
}

TEST(Range, VectorsInterpolateWithOneTimeAndDrawXThenYThenZ) {
    const Vector3Range range{{0, 10, -4}, {2, 20, 4}};
    // All components share the one time: z is -4 + 0.5 * 8 = 0.
    EXPECT_EQ(range.Get(0.5f), glm::vec3(1, 15, 0));
    EXPECT_EQ(range.Get(3), range.max);
    EXPECT_EQ((Vector2Range{{0, 0}, {4, 8}}.Get(0.25f)), glm::vec2(1, 2));

    platform::Random::InitState(11);
    const glm::vec3 drawn = range.Get();
    // Seeding again replays the same sequence, so the draws below must match component by
    // component.
    platform::Random::InitState(11);
    // Separate statements fix the order x, y, z. As arguments of one constructor call in
    // parentheses, the draws could be evaluated in any order.
    const float x = platform::Random::Range(0.0f, 2.0f);
    const float y = platform::Random::Range(10.0f, 20.0f);
    const float z = platform::Random::Range(-4.0f, 4.0f);
    EXPECT_EQ(drawn, glm::vec3(x, y, z));
}
