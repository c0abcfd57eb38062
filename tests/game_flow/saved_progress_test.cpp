// The ring keys of the preference store: saving, deleting, restoring, and what a hand-edited
// store with arrays of other lengths restores.
#include "tests/board/GameSceneFixture.h"

#include "platform/prefs/PlayerPrefs.h"

namespace board_test {
namespace {

using platform::PlayerPrefs;
using platform::Ref;

class SavedProgressTest : public GameSceneTest {
protected:
    static std::vector<int32_t> Values(int ring) {
        return PlayerPrefs::GetIntArray("Circle" + std::to_string(ring) + "Values");
    }
    static std::vector<bool> Forward(int ring) {
        return PlayerPrefs::GetBoolArray("Circle" + std::to_string(ring) + "ValuesForward");
    }
    static bool HasRingKeys(int ring) {
        const std::string p = "Circle" + std::to_string(ring);
        return PlayerPrefs::HasKey(p + "Values") || PlayerPrefs::HasKey(p + "ValuesForward") ||
               PlayerPrefs::HasKey(p + "LastValue");
    }
};

TEST_F(SavedProgressTest, ASavedBoardComesBackKeyByKeyAtItsPlaces) {
    SaveRing(0, {1, 2, -1, -1, -1, -1, -1, -1, 2, 1},
             {true, true, false, false, false, false, false, false, false, false}, false);
    SaveRing(1, {4, 5, 6, -1, -1, -1, -1, 6}, {true, true, true, false, false, false, false, false}, true);
    SaveRing(2, {8, -1, -1, -1, -1, 9}, {true, false, false, false, false, false});
    Load();
    Tick(1);
    EXPECT_TRUE(RingLevels(Ring(0)) == std::vector<int>(10, -1)) << "restored one frame after the first";
    TickSeconds(1.0f);
    EXPECT_EQ(RingLevels(Ring(0)), (std::vector<int>{1, 2, -1, -1, -1, -1, -1, -1, 2, 1}));
    EXPECT_EQ(RingLevels(Ring(1)), (std::vector<int>{4, 5, 6, -1, -1, -1, -1, 6}));
    EXPECT_EQ(RingLevels(Ring(2)), (std::vector<int>{8, -1, -1, -1, -1, 9}));
    EXPECT_FALSE(Ring(0).insertToLeft);
    EXPECT_TRUE(Ring(1).insertToLeft);
    EXPECT_FALSE(Ring(2).insertToLeft); // no entry-side key: back, except on the first ring
    EXPECT_TRUE(Ring(1).currentItems[0]->isForward);
    EXPECT_FALSE(Ring(1).currentItems[7]->isForward);
    // A restored key is named by its level and turned to its place; nothing was seeded.
    EXPECT_EQ(Ring(2).currentItems[5]->name(), "9");
    EXPECT_EQ(Ring(3).currentItems, std::vector<Ref<Item>>(3));
    // Losing focus writes the same board back.
    runtime->SendFocus(false);
    EXPECT_EQ(Values(1), (std::vector<int32_t>{4, 5, 6, -1, -1, -1, -1, 6}));
    EXPECT_EQ(Forward(1), (std::vector<bool>{true, true, true, false, false, false, false, false}));
    EXPECT_TRUE(PlayerPrefs::GetBool("Circle1LastValue", false));
    EXPECT_FALSE(HasRingKeys(3));
}

TEST_F(SavedProgressTest, ARestoredRingKeepsItsSavedLayoutAndSavesItBack) {
    // Four places: a front key in place 0 and a back key in place 2, the back end next.
    SetPlaces(LayoutData().rings[1], 4);
    SaveRing(1, {4, -1, 4, -1}, {true, false, false, false}, false);
    Load();
    TickSeconds(0.5f);
    ASSERT_EQ(RingLevels(Ring(1)), (std::vector<int>{4, -1, 4, -1}));
    runtime->SendFocus(false);
    EXPECT_EQ(Values(1), (std::vector<int32_t>{4, -1, 4, -1}));
    EXPECT_EQ(Forward(1), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(PlayerPrefs::GetInt("Circle1LastValue", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetString("Circle1Values"), "AQQAAAD/////BAAAAP////8=");
}

TEST_F(SavedProgressTest, SavingAfterTheLevelIsWonWritesNoRings) {
    SaveRing(0, {1, 2, -1, -1, -1, -1, -1, -1, -1, -1}, std::vector<bool>(10, true));
    Load();
    TickSeconds(0.5f);
    Game().Success();
    runtime->SendFocus(false);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(HasRingKeys(i)) << "ring " << i;
}

TEST_F(SavedProgressTest, AnEmptiedRingLeavesNoKeysBehind) {
    SaveRing(0, {1, 2, -1, -1, -1, -1, -1, -1, -1, -1}, std::vector<bool>(10, true));
    Load();
    TickSeconds(0.5f);
    for (const Ref<Item>& key : std::vector<Ref<Item>>(Ring(0).currentItems))
        if (key) {
            Ring(0).RemoveItem(*key);
            Grid().PoolItem(*key);
        }
    runtime->SendFocus(false);
    EXPECT_FALSE(HasRingKeys(0));
    EXPECT_FALSE(HasRingKeys(1)); // a saved board seeds nothing
}

TEST_F(SavedProgressTest, QuittingCompletesTheTweensAndSaves) {
    Load();
    Tick(3);
    Item& key = *Front(0);
    key.UpdateLevel(2);
    Grid().InsertItem(ColumnAt(0));
    Tick(10); // mid-journey
    runtime->SendQuit();
    EXPECT_FALSE(platform::Tweens::IsTweening("ItemTravel"));
    EXPECT_EQ(Values(0)[0], 2);
    EXPECT_EQ(Values(1)[0], Ring(1).minLevel);
}

TEST_F(SavedProgressTest, LosingFocusWhileTheBoardIsBeingRestoredKeepsTheSavedBoard) {
    SaveRing(0, {1, 2, -1, -1, -1, -1, -1, -1, -1, -1}, std::vector<bool>(10, true));
    SaveRing(2, {8, -1, -1, -1, -1, 9}, std::vector<bool>(6, false));
    Load();
    Tick(2); // ring 0 is back, ring 2 not yet
    runtime->SendFocus(false);
    EXPECT_EQ(Values(2), (std::vector<int32_t>{8, -1, -1, -1, -1, 9}));
    TickSeconds(0.5f);
    EXPECT_EQ(RingLevels(Ring(2)), (std::vector<int>{8, -1, -1, -1, -1, 9}));
}

struct LengthCase {
    const char* name;
    std::vector<int32_t> values;
    std::vector<bool> forward;
    std::vector<int> restored; // the ring's levels afterwards (8 places)
};

class SavedArrayLengths : public GameSceneTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SavedArrayLengths, RestoreWhatFitsAndInventNothing) {
    SaveRing(1, GetParam().values, GetParam().forward);
    Load();
    TickSeconds(0.5f);
    EXPECT_EQ(RingLevels(Ring(1)), GetParam().restored);
    EXPECT_EQ(Game().gameState, GameState::Playing);
}

INSTANTIATE_TEST_SUITE_P(
    SavedProgress, SavedArrayLengths,
    ::testing::Values(
        LengthCase{"Shorter", {4, -1, 5}, {true, false, false}, {4, -1, 5, -1, -1, -1, -1, -1}},
        LengthCase{"Longer",
                   {4, -1, -1, -1, -1, -1, -1, 5, 6, 6},
                   {true, false, false, false, false, false, false, false, true, true},
                   {4, -1, -1, -1, -1, -1, -1, 5}},
        LengthCase{"FewerFlagsThanLevels", {4, 5, 6, 4}, {true, true}, {4, 5, -1, -1, -1, -1, -1, -1}},
        LengthCase{"FewerLevelsThanFlags", {4}, {true, true, true}, {4, -1, -1, -1, -1, -1, -1, -1}},
        LengthCase{"NoFlagsAtAll", {4, 5}, {}, {-1, -1, -1, -1, -1, -1, -1, -1}}),
    [](const ::testing::TestParamInfo<LengthCase>& param) { return std::string(param.param.name); });

TEST_F(SavedProgressTest, ACorruptArrayIsReportedAndRestoresNothingOnItsRing) {
    SaveRing(0, {2, -1, -1, -1, -1, -1, -1, -1, -1, -1}, std::vector<bool>(10, true));
    SaveRing(1, {}, std::vector<bool>(8, true));
    PlayerPrefs::SetString("Circle1Values", "AQIDBAUG"); // 6 bytes: not a marker and whole elements
    Load();
    TickSeconds(0.5f);
    EXPECT_TRUE(log.Contains("Corrupt preference file for Circle1Values", platform::LogLevel::Error));
    EXPECT_EQ(RingLevels(Ring(1)), std::vector<int>(8, -1));
    EXPECT_EQ(RingLevels(Ring(0))[0], 2);
}

} // namespace
} // namespace board_test
