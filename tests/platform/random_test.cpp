// The seedable random source.
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using platform::Random;

// With max excluded, equal ends leave no value to draw, so min is returned. The limits of int are
// included because max - 1 or max + 1 would overflow there.
TEST(Random, IntegerRangeWithEqualEndsReturnsMin) {
    for (int v : {0, 1, -7, INT_MAX, INT_MIN})
        EXPECT_EQ(Random::Range(v, v), v);
}

TEST(Random, IntegerRangeExcludesMaxAndReachesEveryOtherValue) {
    // The fixed seed makes the 2000 draws the same on each run, so the check that all five values
    // turn up cannot fail by chance.
    Random::InitState(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // The widest span does not overflow.
    for (int i = 0; i < 100; ++i) {
        // The span is 2^32 - 1, which does not fit in an int, so it must not be computed as a
        // signed difference.
        const int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

// Seeds whose first float draw is the top (resp. bottom) of the generator's float scale.
constexpr uint64_t kSeedFirstDrawTop = 26551481;
constexpr uint64_t kSeedFirstDrawBottom = 55392234;

TEST(Random, FloatRangeIncludesBothEndsExactly) {
    // Ranges where min + (max - min) * 1 rounds past max, or short of it.
    const std::vector<std::pair<float, float>> ranges = {{-1.7f, 2.9f}, {1.1f, 3.3f}, {0.7f, 1.8f}, {2, 2}};
    for (const auto& [min, max] : ranges) {
        // Seeds again before each draw, since the extreme value is the first one after seeding.
        // The comparisons are exact: a result one rounding step off an end fails.
        Random::InitState(kSeedFirstDrawTop);
        EXPECT_EQ(Random::Range(min, max), max) << min << ".." << max;
        Random::InitState(kSeedFirstDrawBottom);
        EXPECT_EQ(Random::Range(min, max), min) << min << ".." << max;
    }
    Random::InitState(kSeedFirstDrawTop);
    EXPECT_EQ(Random::Value(), 1.0f);
}

TEST(Random, FloatRangeStaysInside) {
    Random::InitState(11);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Range(-1.7f, 2.9f);
        ASSERT_GE(v, -1.7f);
        ASSERT_LE(v, 2.9f);
    }
}

TEST(Random, SameSeedGivesTheSameSequence) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<int> out;
        for (int i = 0; i < 16; ++i)
            out.push_back(Random::Range(0, 1000));
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    // A new runtime reseeds.
    std::vector<int> first;
    {
        // Building a runtime with seed 42 must leave the generator just as InitState(42) does,
        // with no number drawn on the way.
        platform::Runtime runtime(42);
        for (int i = 0; i < 16; ++i)
            first.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(first, draw(42));
}

} // namespace
