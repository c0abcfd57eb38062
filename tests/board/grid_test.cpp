// The player grid in the real scene: layout, the pipe, a column's send and refill from the pool,
// the front levels, the tutorial grid.
#include "tests/board/GameSceneFixture.h"

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"

#include <set>

namespace board_test {
namespace {

using platform::Ref;

class GridTest : public GameSceneTest {
protected:
    // Counts over the whole trigger history, which keeps growing, so a test takes this number
    // before an action and compares the difference afterwards.
    int Panners() {
        const auto& history = Grid().targetPipeObject->TriggerHistory();
        return static_cast<int>(std::count(history.begin(), history.end(), "Panner"));
    }
};

TEST_F(GridTest, LaysOutColumnsAndSlotsAroundTheGridCentre) {
    Load();
    ASSERT_EQ(Grid().columns.size(), 4u);
    // Both axes use a spacing of 3 centred on zero: four columns give -4.5 to 4.5, left to right.
    // The slots run from the top down, so slot 0, the front, has the highest y and the last slot,
    // the back, the lowest.
    const float xs[] = {-4.5f, -1.5f, 1.5f, 4.5f};
    const float ys[] = {4.5f, 1.5f, -1.5f, -4.5f};
    for (size_t i = 0; i < 4; ++i) {
        Column& column = ColumnAt(i);
        EXPECT_EQ(column.name(), "Column" + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(column.transform().GetLocalPosition().x, xs[i]);
        ASSERT_EQ(column.mySlots.size(), 4u);
        for (size_t j = 0; j < 4; ++j) {
            Slot& slot = *column.mySlots[j];
            EXPECT_EQ(slot.name(), "Column" + std::to_string(i + 1) + " Slot" + std::to_string(j + 1));
            EXPECT_FLOAT_EQ(slot.transform().GetLocalPosition().y, ys[j]);
            // The expected place is worked out in world space because it is compared with the
            // key's world position; a key rests at a fixed offset from its slot, not on it.
            const glm::vec3 rest = slot.transform().GetPosition() + PlayerGrid::kKeyOffset;
            EXPECT_LT(glm::distance(slot.myItem->transform().GetPosition(), rest), 1e-4f);
        }
    }
    // 16 grid keys in play and 50 in the pool.
    EXPECT_EQ(Grid().activeItems.size(), 16u);
    EXPECT_EQ(Grid().inActiveItems.size(), 50u);
    EXPECT_EQ(Grid().totalCount(), 66);
}

struct PipeCase {
    int rows;
    // Signed change of the pipe's local y. The cases follow 0.925 down for each row above two: 4
    // rows give 2 * 0.925 = 1.85, 5 rows give 3 * 0.925 = 2.775, and 2 rows leave the pipe where
    // it is.
    float drop;
};
class PipeDrop : public GameSceneTest, public ::testing::WithParamInterface<PipeCase> {};

TEST_P(PipeDrop, TheFirstFrameLowersThePipeForTallerColumnsAndPutsThePoolAboveIt) {
    platform::PlayerPrefs::SetInt("RowCount", GetParam().rows);
    Load();
    // Read after Load but before any frame, so that the difference below holds only what the first
    // frame does.
    const glm::vec3 before = Grid().targetPipeObject->transform().GetLocalPosition();
    Tick();
    const glm::vec3 after = Grid().targetPipeObject->transform().GetLocalPosition();
    EXPECT_NEAR(after.y - before.y, GetParam().drop, 1e-4f);
    // The pool is checked in world space against the pipe's place after the drop, so a pool
    // positioned before the pipe moved would fail here.
    const glm::vec3 pool = Grid().inactiveParentObject->GetPosition();
    EXPECT_LT(glm::distance(pool, Grid().targetPipeObject->transform().GetPosition() + glm::vec3(0, 8, 0)),
              1e-4f);
}
INSTANTIATE_TEST_SUITE_P(Grid, PipeDrop,
                         ::testing::Values(PipeCase{2, 0.0f}, PipeCase{4, -1.85f}, PipeCase{5, -2.775f}));

TEST_F(GridTest, ThePipeVisiblyPulsesOnEachRefillAndReturnsToRest) {
    Load();
    // The first frame lowers the pipe for this four-row grid. Were the rest height read before it,
    // that drop of 1.85 alone would pass for the pulse.
    Tick(2);
    platform::Transform& pipe = Grid().targetPipeObject->transform();
    const float rest = pipe.GetLocalPosition().y;
    Grid().InsertItem(ColumnAt(0));
    float lowest = rest;
    // Fifteen frames are a quarter of a second, enough to include the refill an eighth of a second
    // after the send. The pulse is brief, so the lowest point is tracked frame by frame instead of
    // being read once at the end.
    for (int i = 0; i < 15; ++i) {
        Tick();
        lowest = std::min(lowest, pipe.GetLocalPosition().y);
    }
    EXPECT_LT(lowest, rest - 0.2f);
    TickSeconds(0.5f);
    EXPECT_NEAR(pipe.GetLocalPosition().y, rest, 1e-4f);
}

TEST_F(GridTest, SendingShiftsTheColumnUpAndRefillsTheBackSlotAfterAnEighthOfASecondInRealTime) {
    Load();
    Tick(2);
    Column& column = ColumnAt(0);
    // Held before the send, because the slots' myItem references change as soon as InsertItem
    // runs.
    Ref<Item> second = column.mySlots[1]->myItem, third = column.mySlots[2]->myItem,
              fourth = column.mySlots[3]->myItem;
    Ref<Item> oldest = Grid().inActiveItems.front();
    const int panners = Panners();
    // Real time: a slowed game does not slow the refill.
    platform::Time::timeScale = 0.5f;
    Grid().InsertItem(column);

    // No frame has passed since the send: the slots already refer to their new keys, while the
    // keys themselves are still to travel. Code that reads the slots therefore sees the shifted
    // column at once, with only the back slot empty.
    EXPECT_EQ(column.mySlots[0]->myItem, second);
    EXPECT_EQ(column.mySlots[1]->myItem, third);
    EXPECT_EQ(column.mySlots[2]->myItem, fourth);
    EXPECT_FALSE(column.mySlots[3]->myItem);
    EXPECT_EQ(Panners(), panners + 1);
    EXPECT_TRUE(platform::Tweens::IsTweening("ColumnMove"));

    Tick(7); // 7/60 s < 0.125 s
    EXPECT_FALSE(column.mySlots[3]->myItem);
    // The eighth frame brings the real time to 8/60 = 0.133 s, past the delay of 0.125 s. Measured
    // in scaled time it would be only 0.067 s, and the slot would still be empty.
    Tick(1);
    ASSERT_EQ(column.mySlots[3]->myItem, oldest);
    EXPECT_TRUE(oldest->gameObject().activeSelf());
    EXPECT_GE(oldest->currentLevel, Game().defaultMinItemLevel);
    EXPECT_LE(oldest->currentLevel, Game().defaultMaxItemLevel);
    EXPECT_EQ(oldest->boxModel->GetLocalScale(), glm::vec3(1.7f));
    platform::Time::timeScale = 1;

    // The shifted keys hop to their new slots; the new key drops into the back slot.
    TickSeconds(0.6f);
    EXPECT_FALSE(platform::Tweens::IsTweening("ColumnMove"));
    for (size_t j = 0; j < 4; ++j) {
        const glm::vec3 rest = column.mySlots[j]->transform().GetPosition() + PlayerGrid::kKeyOffset;
        EXPECT_LT(glm::distance(column.mySlots[j]->myItem->transform().GetPosition(), rest), 1e-3f)
            << "slot " << j;
    }
}

TEST_F(GridTest, ThePoolHandsOutKeysInTheOrderTheyWerePooled) {
    Load();
    Tick(2);
    // Copied as references of their own, since the refills take keys out of this list and its
    // indices shift.
    const Ref<Item> first = Grid().inActiveItems[0], second = Grid().inActiveItems[1];
    Grid().InsertItem(ColumnAt(1));
    // The wait lets the first refill take its key from the pool before the second send, so the
    // order of the refills is certain.
    TickSeconds(0.5f);
    Grid().InsertItem(ColumnAt(2));
    TickSeconds(0.5f);
    EXPECT_EQ(ColumnAt(1).mySlots.back()->myItem, first);
    EXPECT_EQ(ColumnAt(2).mySlots.back()->myItem, second);
    EXPECT_EQ(Grid().inActiveItems.size(), 48u);
}

TEST_F(GridTest, AnEmptyPoolMakesANewKeyAndTriggersThePipeASecondTime) {
    Load();
    Tick(2);
    for (const Ref<Item>& key : Grid().inActiveItems)
        platform::Destroy(&key->gameObject());
    Grid().inActiveItems.clear();
    // A frame passes between destroying the pooled keys and counting the keys, so that the count
    // below is a settled baseline for the one new key.
    Tick();
    const int panners = Panners();
    const size_t keys = AllKeys().size();
    Grid().InsertItem(ColumnAt(0));
    // Eight frames cover the first delay. One trigger comes from the send itself and one from the
    // refill that found nothing to take.
    Tick(8);
    EXPECT_EQ(Panners(), panners + 2); // the refill found the pool empty and tried again
    EXPECT_FALSE(ColumnAt(0).mySlots.back()->myItem);
    // Eight more frames cover a second delay of the same length, 16/60 = 0.267 s in all against
    // 0.25 s. The new key goes straight into the slot, so the pool stays empty.
    Tick(8);
    ASSERT_TRUE(ColumnAt(0).mySlots.back()->myItem);
    EXPECT_EQ(AllKeys().size(), keys + 1);
    EXPECT_TRUE(Grid().inActiveItems.empty());
}

TEST_F(GridTest, FrontLevelsAreReadLeftToRight) {
    platform::PlayerPrefs::SetInt("ColumnCount", 3);
    Load();
    ASSERT_EQ(Grid().columns.size(), 3u);
    // Only the outer two columns are changed; the middle one keeps the 1 that the tutorial grid
    // gave it, which shows that no column is skipped or swapped.
    Front(0)->currentLevel = 5;
    Front(2)->currentLevel = 2;
    EXPECT_EQ(Grid().FrontSlotLevels(), (std::vector<int>{5, 1, 2}));
}

TEST_F(GridTest, TheTutorialGridHoldsOnlyOnesAndRefillsDrawFromTheBand) {
    Load();
    for (const auto& column : Grid().columns)
        for (const auto& slot : column->mySlots)
            EXPECT_EQ(slot->myItem->currentLevel, 1);
    Tick(2);
    std::set<int> refilled;
    for (int round = 0; round < 6; ++round)
        for (size_t c = 0; c < 4; ++c) {
            Grid().InsertItem(ColumnAt(c));
            TickSeconds(0.5f);
            // The back slot holds the refilled key once the half second has passed; read earlier,
            // it could still be empty.
            refilled.insert(ColumnAt(c).mySlots.back()->myItem->currentLevel);
            if (Game().gameState == GameState::Succeed) break;
        }
    EXPECT_TRUE(refilled.count(2)) << "a refill draws a random level, not the tutorial's 1";
    for (int level : refilled)
        EXPECT_TRUE(level == 1 || level == 2);
}

TEST_F(GridTest, TheTimedBuildingPlacesOneSlotEveryTwoFramesWithALightHaptic) {
    platform::PlayerPrefs::SetInt("Tutorial", 1);
    Load();
    EXPECT_TRUE(Grid().IsBuilding());
    EXPECT_EQ(ColumnAt(0).mySlots.size(), 1u);
    Tick(2);
    EXPECT_EQ(ColumnAt(0).mySlots.size(), 2u);
    // The first slot is placed during Load, and the other 15 at two frames each take about 30
    // frames, well within the limit of 60.
    ASSERT_TRUE(TickUntil([&] { return !Grid().IsBuilding(); }, 60));
    EXPECT_EQ(Grid().activeItems.size(), 16u);
    EXPECT_EQ(Grid().inActiveItems.size(), 50u);
    // One per slot, and one for each of the two seeded ring keys when its ring has turned.
    EXPECT_EQ(CountHaptics(platform::HapticType::Light), 16 + 2);
}

TEST_F(GridTest, AKeySentWhileItsColumnIsStillBeingLaidOutIsReplacedWithoutLosingAnother) {
    platform::PlayerPrefs::SetInt("Tutorial", 1);
    Load();
    // Column 0 has two slots; its front key goes, and the refill lands after the builder has
    // added more slots with keys of their own.
    Tick(2);
    // These two checks guard the timing the test depends on: with the building finished, or the
    // column already full, the refill would not overlap the builder. The refill is due about eight
    // frames after the send, time for the builder to place some four more slots.
    ASSERT_TRUE(Grid().IsBuilding());
    ASSERT_EQ(ColumnAt(0).mySlots.size(), 2u);
    Grid().InsertItem(ColumnAt(0));
    ASSERT_TRUE(TickUntil([&] { return !Grid().IsBuilding(); }, 60));
    // Outlasts the refill delay even if the building ends first, so no back slot is still waiting
    // for its key.
    TickSeconds(0.6f);
    for (size_t c = 0; c < Grid().columns.size(); ++c)
        for (size_t r = 0; r < ColumnAt(c).mySlots.size(); ++r)
            EXPECT_NE(ColumnAt(c).mySlots[r]->myItem.Get(), nullptr) << "column " << c << ", slot " << r;
    // The 16 in the grid and the one sent; the fixture checks after every frame that each key in
    // play stands in exactly one place (the lost key stood in none).
    EXPECT_EQ(Grid().activeItems.size(), 17u);
}

} // namespace
} // namespace board_test
