// Rings in the real scene: entry at alternating ends, compaction, merges (across the wrap,
// chained, exactly three), acceptance bounds, and the place layout.
#include "tests/board/GameSceneFixture.h"

#include "Project/Scripts/Managers/SfxManager.h"
#include "platform/core/Application.h"
#include "platform/core/MathConventions.h"
#include "platform/prefs/PlayerPrefs.h"

namespace board_test {
namespace {

using platform::Ref;

class RingTest : public GameSceneTest {
protected:
    // Sends column i's front key after giving it `level` (the tutorial grid holds only 1s).
    Item& Send(size_t column, int level) {
        Item& key = *Front(column);
        key.UpdateLevel(level);
        Grid().InsertItem(ColumnAt(column));
        return key;
    }
    // Waits for the journey and the ring's turns to end.
    void Settle() { TickSeconds(1.0f); }
};

TEST_F(RingTest, KeysEnterAtAlternatingEndsAndStayPacked) {
    SetPlaces(LayoutData().rings[0], 8);
    Load();
    Tick(2);
    Circle& ring = Ring(0);
    ASSERT_TRUE(ring.insertToLeft);

    Item& k1 = Send(0, 1);
    Settle();
    EXPECT_EQ(ring.PlaceOf(k1), 0);
    EXPECT_TRUE(k1.isForward);
    Item& k2 = Send(1, 2);
    Settle();
    EXPECT_EQ(ring.PlaceOf(k2), 7);
    EXPECT_FALSE(k2.isForward);
    Item& k3 = Send(2, 1);
    Settle();
    EXPECT_EQ(ring.PlaceOf(k3), 0);
    EXPECT_EQ(ring.PlaceOf(k1), 1);
    Item& k4 = Send(3, 2);
    Settle();
    EXPECT_EQ(ring.PlaceOf(k4), 7);
    EXPECT_EQ(ring.PlaceOf(k2), 6);
    EXPECT_TRUE(ring.insertToLeft);
    EXPECT_EQ(RingLevels(ring), (std::vector<int>{1, 1, -1, -1, -1, -1, 2, 2}));

    // Every key has turned to its place's angle about the ring's axis.
    for (size_t k = 0; k < ring.currentItems.size(); ++k)
        if (Item* key = ring.currentItems[k].Get()) {
            const glm::quat expected = platform::QuatFromEuler(ring.spawningPositions[k].rotation);
            EXPECT_GT(std::abs(glm::dot(key->transform().GetLocalRotation(), expected)), 0.9999f)
                << "place " << k;
        }
}

TEST_F(RingTest, ThreeEqualKeysMergeAcrossTheWrapKeepingTheKeyAtPlaceZero) {
    SetPlaces(LayoutData().rings[0], 8);
    Load();
    Tick(2);
    Circle& ring = Ring(0);
    Item& a = Send(0, 3); // front: place 0
    Settle();
    Item& b = Send(1, 3); // back: place 7
    Settle();
    ASSERT_EQ(RingLevels(ring), (std::vector<int>{3, -1, -1, -1, -1, -1, -1, 3}));
    Item& c = Send(2, 3); // front: place 0, a moves to place 1
    Ref<Item> aRef(a), bRef(b);
    ASSERT_TRUE(TickUntil([&] { return !a.gameObject().activeSelf() && !b.gameObject().activeSelf(); }, 180));

    // Places 7, 0, 1 merged: the survivor is c (place 0); a and b went back to the pool.
    EXPECT_EQ(c.currentLevel, 4);
    const auto& pool = Grid().inActiveItems;
    EXPECT_NE(std::find(pool.begin(), pool.end(), aRef), pool.end());
    EXPECT_NE(std::find(pool.begin(), pool.end(), bRef), pool.end());
    // Level 4 outgrows the first ring (1-3): c travels on to the ring of 4-6.
    Settle();
    EXPECT_EQ(c.myCircle.Get(), &Ring(1));
    EXPECT_GE(Ring(1).PlaceOf(c), 0);
    EXPECT_EQ(RingLevels(ring), std::vector<int>(8, -1));
}

TEST_F(RingTest, MergesChainAfterEachResortWithRisingMergeSound) {
    SetBands(LayoutData(), {{1, 6}, {7, 9}, {10, 12}, {13, 15}, {16, 18}});
    SaveRing(0, {3, 3, 3, 4, 4, 5, 5, -1, -1, -1},
             {true, true, true, true, true, true, true, false, false, false});
    Load();

    std::vector<int> mergeFrames;
    std::vector<int> last = {};
    ASSERT_TRUE(TickUntil(
        [&] {
            const int merges = CountSfx(4);
            if (merges > static_cast<int>(mergeFrames.size()))
                mergeFrames.push_back(platform::Time::frameCount);
            return merges == 3 && !platform::Tweens::IsTweening("Merging");
        },
        300));
    EXPECT_EQ(RingLevels(Ring(0)), (std::vector<int>{6, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Each merge waits for the previous one's turn (0.25 s) and re-sort (0.25 s).
    ASSERT_EQ(mergeFrames.size(), 3u);
    EXPECT_GE(mergeFrames[1] - mergeFrames[0], 30);
    EXPECT_GE(mergeFrames[2] - mergeFrames[1], 30);
    // Nothing else played between them: the merge sound climbs 1, 1.1, 1.2.
    std::vector<float> pitches;
    for (const auto& played : Project::Scripts::Managers::SfxManager::History())
        if (played.number == 4) pitches.push_back(played.pitch);
    ASSERT_EQ(pitches.size(), 3u);
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    EXPECT_NEAR(pitches[1], 1.1f, 1e-5f);
    EXPECT_NEAR(pitches[2], 1.2f, 1e-5f);
    EXPECT_EQ(CountHaptics(platform::HapticType::Selection), 3);
    // The first merge passed the tutorial's first step.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Tutorial", 0), 1);
}

TEST_F(RingTest, FourEqualKeysMergeExactlyThree) {
    SaveRing(0, {2, 2, 2, 2, -1, -1, -1, -1, -1, -1},
             {true, true, true, true, false, false, false, false, false, false});
    Load();
    Tick(2); // restored
    Circle& ring = Ring(0);
    Ref<Item> middle = ring.currentItems[1], fourth = ring.currentItems[3];
    ASSERT_TRUE(middle && fourth);
    ASSERT_TRUE(TickUntil([&] { return CountSfx(4) == 1 && !platform::Tweens::IsTweening("Merging"); }, 120));
    TickSeconds(0.5f);
    // The survivor came from place 1 and moved to place 0; the fourth key stayed and moved to 1.
    EXPECT_EQ(RingLevels(ring), (std::vector<int>{3, 2, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(ring.currentItems[0], middle);
    EXPECT_EQ(ring.currentItems[1], fourth);
    EXPECT_EQ(CountSfx(4), 1);
}

TEST_F(RingTest, EqualKeysWithAGapBetweenThemDoNotMerge) {
    SaveRing(0, {2, 2, -1, 2, -1, -1, -1, -1, -1, -1},
             {true, true, false, true, false, false, false, false, false, false});
    Load();
    TickSeconds(1.0f);
    EXPECT_EQ(CountSfx(4), 0);
    EXPECT_EQ(RingLevels(Ring(0)), (std::vector<int>{2, 2, -1, 2, -1, -1, -1, -1, -1, -1}));
}

TEST_F(RingTest, AcceptsALevelOnlyInItsBandAndWithAFreePlace) {
    SaveRing(1, {4, 5, 4, 5, 4, 5, 4, 5}, std::vector<bool>(8, true)); // no triple anywhere
    Load();
    Tick(2);
    Circle& free = Ring(0);  // 1-3, empty
    Circle& full = Ring(1);  // 4-6, every place taken
    Circle& third = Ring(2); // 7-9, empty
    struct Case {
        Circle* ring;
        int level;
        bool accepted;
    };
    const Case cases[] = {{&free, 0, false}, {&free, 1, true},   {&free, 3, true},   {&free, 4, false},
                          {&full, 4, false}, {&full, 6, false},  {&third, 6, false}, {&third, 7, true},
                          {&third, 9, true}, {&third, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.ring->HasPossibleSlots(c.level), c.accepted) << c.ring->name() << " level " << c.level;
}

TEST(RingLayout, PlacesAreSpreadEvenlyFromHalfAStep) {
    platform::Runtime runtime;
    Circle& ring = platform::GameObject::Create("Ring").AddComponent<Circle>();
    ring.possibleElementCount = 8;
    ring.spawningPositions.emplace_back(9, glm::vec3(1), nullptr);
    ring.CreateGridPointCircular();
    ASSERT_EQ(ring.spawningPositions.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(ring.spawningPositions[k].idx, k + 1);
        EXPECT_FLOAT_EQ(ring.spawningPositions[k].rotation.y, 22.5f + 45.0f * static_cast<float>(k));
        EXPECT_FALSE(ring.spawningPositions[k].currentItem);
    }
}

} // namespace
} // namespace board_test
