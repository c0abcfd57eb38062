// The designer's keyboard spawner in the real scene.
#include "tests/board/GameSceneFixture.h"

#include "platform/input/Input.h"

namespace board_test {
namespace {

class SpawnerTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Data().game.keyboardSpawner = true;
        SetBands(LayoutData(), {{1, 4}, {5, 8}, {9, 12}, {13, 16}, {17, 20}});
    }
    int KeysOn(const Circle& ring) {
        int n = 0;
        for (const auto& key : ring.currentItems)
            n += key ? 1 : 0;
        return n;
    }
    void Press(int digit) {
        platform::Input::FeedKeyDown(static_cast<platform::KeyCode>('0' + digit));
        Tick();
    }
};

TEST_F(SpawnerTest, ADigitSpawnsOnTheFirstRingWhoseMinLevelIsStrictlyBelowIt) {
    Load();
    Tick(3); // seeded keys on the second and third rings
    struct Case {
        int digit;
        int ring; // -1: nothing spawns
    };
    const Case cases[] = {{1, -1}, {2, 0}, {4, 0}, {5, -1}, {6, 1}, {8, 1}, {9, -1}};
    for (const Case& c : cases) {
        std::vector<int> before;
        for (size_t r = 0; r < 4; ++r)
            before.push_back(KeysOn(Ring(r)));
        Press(c.digit);
        for (size_t r = 0; r < 4; ++r)
            EXPECT_EQ(KeysOn(Ring(r)), before[r] + (static_cast<int>(r) == c.ring ? 1 : 0))
                << "digit " << c.digit << ", ring " << r;
    }
    // A spawned key shows its level, takes its ring's colour, and joins no pool or grid.
    // The 6 entered at the back, the 8 at the front.
    ASSERT_EQ(RingLevels(Ring(1)), (std::vector<int>{8, 5, -1, -1, -1, -1, -1, 6})); // 5: the seeded key
    Item& spawned = *Ring(1).currentItems[0];
    EXPECT_EQ(spawned.name(), "Item(Clone)");
    EXPECT_EQ(std::find(Grid().activeItems.begin(), Grid().activeItems.end(), platform::Ref<Item>(spawned)),
              Grid().activeItems.end());
}

TEST_F(SpawnerTest, SeveralDigitsInOneFrameSpawnInAscendingOrder) {
    Load();
    Tick(3);
    platform::Input::FeedKeyDown(platform::KeyCode::Alpha4);
    platform::Input::FeedKeyDown(platform::KeyCode::Alpha2);
    Tick();
    // The 2 entered first (front, place 0), the 4 second (back, last place).
    EXPECT_EQ(RingLevels(Ring(0)).front(), 2);
    EXPECT_EQ(RingLevels(Ring(0)).back(), 4);
}

TEST_F(SpawnerTest, SpawnedEqualKeysWaitForTheNextJourneyToMerge) {
    Load();
    Tick(3);
    // Entries alternate ends: the 3s make the front block 3, 3, 3 at places 0-2, the 2s the back.
    for (int digit : {3, 2, 3, 2, 3})
        Press(digit);
    TickSeconds(1.0f);
    ASSERT_EQ(RingLevels(Ring(0)), (std::vector<int>{3, 3, 3, -1, -1, -1, -1, -1, 2, 2}));
    EXPECT_EQ(CountSfx(4), 0);
    // A key arriving by a journey (at the back) runs the ring's neighbour check: the triple with
    // the lowest first place merges first.
    Item& key = *Front(0);
    key.UpdateLevel(2);
    Grid().InsertItem(ColumnAt(0));
    ASSERT_TRUE(TickUntil([&] { return CountSfx(4) >= 1; }, 120));
    const std::vector<int> levels = RingLevels(Ring(0));
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 4), 1);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 0);
}

} // namespace
} // namespace board_test
