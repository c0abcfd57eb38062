// Which layout a level plays: the rule from level number to layout (in order, then cycling from
// "levelCycleFrom"), the scene built on the saved level's layout, and the shipped layouts: each
// plays, with its rings where its keys stand, with the first ring dropped or the last one hidden,
// and with a payout for every key level its rings take.
#include "tests/board/GameSceneFixture.h"

#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace board_test {
namespace {

TEST(LayoutOfALevel, PlaysTheLayoutsInOrderThenCyclesFromTheChosenOne) {
    const struct {
        int32_t level;
        size_t layouts;
        int32_t cycleFrom;
        size_t expected; // index from 0
    } cases[] = {
        {1, 6, 4, 0},             // the first level, the first layout
        {3, 6, 4, 2},             // still in order
        {6, 6, 4, 5},             // the last level in order
        {7, 6, 4, 3},             // the first cycled level: back to the fourth layout
        {9, 6, 4, 5},             // the end of the first cycle
        {10, 6, 4, 3},            // and round again
        {INT32_MAX, 6, 4, 3},     // (INT32_MAX - 7) is a multiple of the cycle of 3
        {INT32_MAX - 1, 6, 4, 5}, // the level before it ends a cycle
        {1, 1, 1, 0},             // one layout plays on every level
        {300, 1, 1, 0},           //
        {INT32_MAX, 1, 1, 0},     //
        {7, 6, 6, 5},             // cycling from the last: the last on every later level
        {INT32_MAX, 6, 6, 5},     //
        {7, 6, 1, 0},             // the default: every layout again, from the first
        {13, 6, 1, 0},            //
        {0, 6, 4, 0},             // a level below 1 counts as level 1
        {INT32_MIN, 6, 4, 0},     //
        {8, 6, 0, 1},             // a cycle start below 1 cycles from the first
        {8, 6, 99, 5},            // one past the layouts cycles on the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.layouts) +
                     " layouts, cycle from " + std::to_string(c.cycleFrom));
        EXPECT_EQ(DesignerData::LayoutIndexOfLevel(c.level, c.layouts, c.cycleFrom), c.expected);
    }
}

// Three layouts told apart by the place count of their first ring; levels after the third cycle
// from the second.
class LayoutChoiceTest : public GameSceneTest {
protected:
    static constexpr int kFirstPlaces[] = {10, 9, 11};
    void ThreeLayouts() {
        const DesignerData::LevelLayout first = Data().levels.front();
        Data().levels.assign(3, first);
        for (size_t i = 0; i < 3; ++i) {
            Data().levels[i].file = "levels/layout_" + std::to_string(i + 1) + ".json";
            SetPlaces(Data().levels[i].rings[0], kFirstPlaces[i]);
        }
        Data().levelCycleFrom = 2;
    }
    void SetUp() override {
        GameSceneTest::SetUp();
        Project::Scripts::Managers::StoredProgress::ResetForTests();
    }
    // The debug panel's line "Level N - <layout file>" (the panel need not be open).
    std::string LevelName() {
        for (const auto& object : runtime->scene().Objects())
            if (!object->IsDestroyed() && object->name() == "LevelName")
                if (const auto* label = object->GetComponent<platform::Label>()) return label->text;
        return "<none>";
    }
};

TEST_F(LayoutChoiceTest, TheSceneIsBuiltOnTheLayoutOfTheSavedLevel) {
    const struct {
        const char* name;
        std::function<void()> store; // the saved "Level", or something in its place
        int firstPlaces;
        const char* levelName; // as the debug panel names it: the level and its layout
    } cases[] = {
        {"nothing saved: level 1", [] {}, 10, "Level 1 - levels/layout_1.json"},
        {"level 2", [] { platform::PlayerPrefs::SetInt("Level", 1); }, 9, "Level 2 - levels/layout_2.json"},
        {"level 3", [] { platform::PlayerPrefs::SetInt("Level", 2); }, 11, "Level 3 - levels/layout_3.json"},
        {"level 4 cycles to the second", [] { platform::PlayerPrefs::SetInt("Level", 3); }, 9,
         "Level 4 - levels/layout_2.json"},
        {"level 5", [] { platform::PlayerPrefs::SetInt("Level", 4); }, 11, "Level 5 - levels/layout_3.json"},
        {"the last level there is", [] { platform::PlayerPrefs::SetInt("Level", INT32_MAX); }, 11,
         "Level 2147483647 - levels/layout_3.json"},
        {"a negative level reads as level 1", [] { platform::PlayerPrefs::SetInt("Level", -40); }, 10,
         "Level 1 - levels/layout_1.json"},
        {"a level that is no number reads as level 1",
         [] { platform::PlayerPrefs::SetString("Level", "three"); }, 10, "Level 1 - levels/layout_1.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ThreeLayouts();
        c.store();
        Load();
        Tick(2);
        // The ring that starts the level's bands is the layout's first (no ring was dropped).
        ASSERT_EQ(Ring(0).name(), "Ring1");
        EXPECT_EQ(Ring(0).possibleElementCount, c.firstPlaces);
        EXPECT_EQ(Ring(0).spawningPositions.size(), static_cast<size_t>(c.firstPlaces));
        EXPECT_EQ(LevelName(), c.levelName);
    }
}

// Data with one layout (all data written before layouts per level) plays it on every level.
TEST_F(LayoutChoiceTest, OneLayoutPlaysOnEveryLevel) {
    ASSERT_GE(Data().levels.size(), 1u);
    Data().levels.resize(1);
    Data().levelCycleFrom = 1;
    platform::PlayerPrefs::SetInt("Level", 299);
    Load();
    Tick(2);
    const DesignerData::LevelLayout& only = Data().levels.front();
    ASSERT_EQ(LevelInPlay().circles.size(), only.rings.size());
    for (size_t i = 0; i < only.rings.size(); ++i) {
        EXPECT_EQ(Ring(i).name(), only.rings[i].name);
        EXPECT_EQ(Ring(i).possibleElementCount, only.rings[i].placeCount);
        EXPECT_EQ(Ring(i).minLevel, only.rings[i].minLevel);
        EXPECT_EQ(Ring(i).maxLevel, only.rings[i].maxLevel);
    }
}

// --- The shipped layouts ----------------------------------------------------------------------

TEST(ShippedLayouts, AreFiveOrMoreThatDifferAndKeepTheFirstLevelsLayout) {
    const DesignerData data = DesignerData::LoadGameData();
    ASSERT_TRUE(data.Valid());
    ASSERT_GE(data.levels.size(), 5u);
    EXPECT_EQ(data.levels.front().file, "levels/level_01.json");
    EXPECT_GE(data.levelCycleFrom, 1);
    EXPECT_LE(static_cast<size_t>(data.levelCycleFrom), data.levels.size());
    std::set<std::vector<std::pair<int, int>>> shapes; // (maxLevel, placeCount) ring by ring
    int fewestOuter = INT_MAX, mostOuter = 0;
    for (const DesignerData::LevelLayout& layout : data.levels) {
        SCOPED_TRACE(layout.file);
        EXPECT_GE(layout.rings.size(), 4u);
        EXPECT_LE(layout.rings.size(), 6u);
        std::vector<std::pair<int, int>> shape;
        for (const DesignerData::Ring& ring : layout.rings)
            shape.emplace_back(ring.maxLevel, ring.placeCount);
        EXPECT_TRUE(shapes.insert(shape).second) << "the same bands and places as another layout";
        fewestOuter = std::min(fewestOuter, layout.rings.front().placeCount);
        mostOuter = std::max(mostOuter, layout.rings.front().placeCount);
    }
    EXPECT_LE(fewestOuter, 8);
    EXPECT_GE(mostOuter, 14);
}

// Every key level a ring of a shipped layout takes pays something, and the layouts the levels
// cycle through take keys of the highest key level for sale (its whole spawn band and more).
TEST(ShippedLayouts, PayForEveryLevelTheirRingsTakeAndReachTheHighestKeyLevel) {
    const DesignerData data = DesignerData::LoadGameData();
    ASSERT_TRUE(data.Valid());
    const int32_t highestUpgrade = data.minItemLevelPricing->HighestLevel();
    const int32_t highestSpawn = data.game.defaultMaxItemLevel + highestUpgrade;
    for (size_t i = 0; i < data.levels.size(); ++i) {
        const DesignerData::LevelLayout& layout = data.levels[i];
        SCOPED_TRACE(layout.file);
        for (int level = 1; level <= layout.rings.back().maxLevel; ++level)
            EXPECT_GT(data.prizePerItemLevel->PriceOf(level), 0) << "key level " << level;
        if (i + 1 >= static_cast<size_t>(data.levelCycleFrom)) {
            EXPECT_GE(layout.rings[1].maxLevel, highestSpawn + 2)
                << "the second ring, the first after a drop, holds the highest spawn band and a merge above";
        }
    }
}

// Each shipped layout on its own level, with and without the drop of the first ring: the rings
// stand where their keys stand (a ring's mesh at the radius of its position's keys), no two
// shown rings share a radius, the last ring is hidden unless the first was dropped, the first
// three rings have the indicator groups, and play keeps the board sound.
class ShippedLayoutTest : public GameSceneTest {};

TEST_F(ShippedLayoutTest, EachPlaysWithItsRingsWhereTheirKeysStand) {
    const size_t layouts = Data().levels.size();
    for (size_t index = 0; index < layouts; ++index)
        for (const bool dropped : {false, true}) {
            TearDown();
            SetUp();
            const DesignerData::LevelLayout& layout = Data().levels[index];
            SCOPED_TRACE(layout.file + (dropped ? ", first ring dropped" : ", all rings"));
            Project::Scripts::Managers::StoredProgress::ResetForTests();
            platform::PlayerPrefs::SetInt("Level", static_cast<int32_t>(index)); // its level, in order
            platform::PlayerPrefs::SetInt("Tutorial", 3);
            // The spawn band starts above the first ring's band, or within it.
            platform::PlayerPrefs::SetInt("PersistItemUpgrade", dropped ? layout.rings[0].maxLevel : 0);
            Load();
            TickSeconds(2.0f); // the intro, when there is one, and the grid
            ASSERT_TRUE(TickUntil([&] { return !Grid().IsBuilding(); }, 600));
            const size_t rings = layout.rings.size() - (dropped ? 1 : 0);
            ASSERT_EQ(LevelInPlay().circles.size(), rings);
            EXPECT_EQ(Ring(0).name(), layout.rings[dropped ? 1 : 0].name);

            std::set<long> radii;
            for (size_t k = 0; k < rings; ++k) {
                const Circle& ring = Ring(k);
                const bool shown = ring.gameObject().activeInHierarchy();
                EXPECT_EQ(shown, dropped || k + 1 < rings) << ring.name();
                if (k < 3) {
                    EXPECT_EQ(ring.itemSlots.get(), LevelInPlay().indicatorSlotsList[k].slots.get())
                        << ring.name();
                }
                if (!shown) continue;
                const float meshRadius = layout.ringMeshRadius * ring.meshTransform->GetLocalScale().x;
                EXPECT_NEAR(meshRadius, layout.rings[k].keyRadius, 0.01f)
                    << ring.name() << " at position " << k;
                EXPECT_TRUE(radii.insert(std::lround(meshRadius * 100)).second)
                    << ring.name() << " lies on another shown ring";
            }

            // Two dozen sends (or up to the end): the first column whose front key fits, until none fits.
            for (int send = 0; send < 24 && Game().gameState == GameState::Playing; ++send) {
                bool sent = false;
                for (size_t c = 0; c < Grid().columns.size() && !sent; ++c) {
                    const Item* front = Front(c);
                    if (!front || !Circle::FirstTaking(LevelInPlay().circles, front->currentLevel)) continue;
                    Grid().InsertItem(ColumnAt(c));
                    sent = true;
                }
                if (!sent) break;
                TickSeconds(0.4f);
            }
            TickSeconds(1.0f);
            EXPECT_FALSE(invariantFailed);
            // Every key on a shown ring stands at the radius of that ring's position.
            for (size_t k = 0; k < LevelInPlay().circles.size(); ++k) {
                if (!Ring(k).gameObject().activeInHierarchy()) continue;
                for (const auto& key : Ring(k).currentItems) {
                    if (key && key->boxModel) {
                        EXPECT_NEAR(key->boxModel->GetLocalPosition().z, layout.rings[k].keyRadius, 0.01f)
                            << Ring(k).name();
                    }
                }
            }
        }
}

} // namespace
} // namespace board_test
