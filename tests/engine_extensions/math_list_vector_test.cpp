// Guarded division, list helpers and vector helpers.
#include "extension-library/EngineExtensions/ListExtensions.h"
#include "extension-library/EngineExtensions/MathExtensions.h"
#include "extension-library/EngineExtensions/Vector3Extensions.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathConventions.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Extensions;
using platform::Random;

namespace {
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(MathExtensions, SafeDivideOfInts) {
    struct {
        int a, b, fallback, expected;
    } const cases[] = {
        {7, 2, -1, 3},
        {-7, 2, 0, -3}, // truncation toward zero
        {7, -2, 0, -3},
        {5, 0, 0, 0},
        {5, 0, 42, 42},
        {kIntMin, -1, 0, kIntMax}, // the one quotient beyond 32 bits is held at INT_MAX
        {kIntMin, 1, 0, kIntMin},
        {kIntMin, 2, 0, kIntMin / 2},
        {kIntMax, -1, 0, -kIntMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathExtensions::SafeDivide(c.a, c.b, c.fallback), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(MathExtensions::SafeDivide(7, 2), 3);
}

TEST(MathExtensions, SafeDivideOfFloats) {
    EXPECT_EQ(MathExtensions::SafeDivide(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(MathExtensions::SafeDivide(5.0f, -0.0f, 9.0f), 9.0f);
    EXPECT_EQ(MathExtensions::SafeDivide(5.0f, 2.0f), 2.5f);
    EXPECT_EQ(MathExtensions::SafeDivide(5.0f, 1e-30f), 5e30f); // only exactly 0 is guarded
    EXPECT_TRUE(std::isnan(MathExtensions::SafeDivide(5.0f, kNaN)));
}

TEST(ListExtensions, ShuffleOfTwoSwapsHalfTheTime) {
    Random::InitState(21);
    int swapped = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        std::vector<int> list{1, 2};
        ListExtensions::Shuffle(list);
        ASSERT_TRUE((list == std::vector<int>{1, 2}) || (list == std::vector<int>{2, 1}));
        swapped += list[0] == 2;
    }
    EXPECT_NEAR(swapped, kDraws / 2, 300);
}

TEST(ListExtensions, ShuffleMakesEveryOrderEquallyLikely) {
    Random::InitState(22);
    std::map<std::string, int> orders;
    constexpr int kDraws = 12000;
    for (int i = 0; i < kDraws; ++i) {
        std::deque<char> list{'a', 'b', 'c'};
        ListExtensions::Shuffle(list);
        ++orders[std::string(list.begin(), list.end())];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders)
        EXPECT_NEAR(count, kDraws / 6, 200) << order;
}

TEST(ListExtensions, ShortAndMissingListsAreLeftAlone) {
    Random::InitState(4);
    const uint32_t next = Random::NextUInt();
    Random::InitState(4);
    std::vector<int> one{7}, none;
    ListExtensions::Shuffle(one);
    ListExtensions::Shuffle(none);
    ListExtensions::Shuffle(static_cast<std::vector<int>*>(nullptr));
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_EQ(Random::NextUInt(), next); // no draw was taken
}

TEST(ListExtensions, GetRandomAndIsNullOrEmpty) {
    const std::vector<std::string> empty;
    const std::vector<std::string>* missing = nullptr;
    EXPECT_EQ(ListExtensions::GetRandom(empty), "");
    EXPECT_EQ(ListExtensions::GetRandom(missing), "");
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(missing));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(empty));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(&empty));

    const std::vector<int> list{10, 20, 30};
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(list));
    Random::InitState(9);
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i)
        ++seen[ListExtensions::GetRandom(list)];
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [value, count] : seen)
        EXPECT_NEAR(count, 1000, 100) << value;
}

TEST(ListExtensions, ForEachVisitsInOrderAndPassesFailuresOn) {
    std::vector<int> seen;
    ListExtensions::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

    seen.clear();
    EXPECT_THROW(ListExtensions::ForEach(std::vector<int>{1, 2, 3},
                                         [&](int v) {
                                             if (v == 2) throw std::runtime_error("stop");
                                             seen.push_back(v);
                                         }),
                 std::runtime_error);
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(Vector3Extensions, JitterIsRelativeSoZeroStaysZero) {
    Random::InitState(3);
    EXPECT_EQ(Vector3Extensions::JitterVector({0, 5, 2}, 1, 0, 0), glm::vec3(0, 5, 2));
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 v = Vector3Extensions::JitterVector({10, -4, 0}, 0.5f, 0.25f, 3);
        EXPECT_GE(v.x, 5.0f);
        EXPECT_LE(v.x, 15.0f);
        EXPECT_GE(v.y, -5.0f);
        EXPECT_LE(v.y, -3.0f);
        EXPECT_EQ(v.z, 0.0f);
    }
    // The draws are x, then y, then z.
    Random::InitState(8);
    const glm::vec3 v = Vector3Extensions::JitterVector({1, 1, 1}, 1, 2, 3);
    Random::InitState(8);
    const float rx = Random::Range(-1.0f, 1.0f);
    const float ry = Random::Range(-2.0f, 2.0f);
    const float rz = Random::Range(-3.0f, 3.0f);
    EXPECT_EQ(v, glm::vec3(1 + rx, 1 + ry, 1 + rz));
}

TEST(Vector3Extensions, NaNSafeVectorZeroesOnlyNaN) {
    const glm::vec3 v = Vector3Extensions::GetNaNSafeVector3({kNaN, kInf, 1});
    EXPECT_EQ(v, glm::vec3(0, kInf, 1));
    EXPECT_EQ(Vector3Extensions::GetNaNSafeVector3({-kInf, kNaN, kNaN}), glm::vec3(-kInf, 0, 0));
}

TEST(Vector3Extensions, LocalAndWorldDirectionsUseOnlyTheWorldRotation) {
    platform::Runtime runtime;
    auto& parent = platform::GameObject::Create("parent");
    auto& child = platform::GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    parent.transform().SetPosition({5, 5, 5});
    parent.transform().SetLocalScale({3, 3, 3});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    child.transform().SetLocalEulerAngles({0, 90, 0});
    // Two quarter turns about +Y: forward becomes backward; no translation, no scale.
    const glm::vec3 world = Vector3Extensions::LocalToWorld({0, 0, 1}, child.transform());
    EXPECT_NEAR(world.x, 0, 1e-5);
    EXPECT_NEAR(world.z, -1, 1e-5);
    const glm::vec3 back = Vector3Extensions::WorldToLocal(world, child.transform());
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    EXPECT_NEAR(back.z, 1, 1e-5);
}
