// Keys in the real scene: promotion to the next ring, the end of a level when no ring takes a
// key, the raise of the spawn band's top, random levels, colour by level, reset.
#include "tests/board/GameSceneFixture.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace board_test {
namespace {

using platform::Ref;

class ItemTest : public GameSceneTest {};

bool AllActive(const Level::IndicatorSlots& group, bool active) {
    return std::all_of(group.slots->begin(), group.slots->end(),
                       [&](const Ref<platform::GameObject>& o) { return o->activeSelf() == active; });
}

TEST_F(ItemTest, AKeyThatOutgrowsItsRingTravelsToTheNextAndLightsItsIndicators) {
    SaveRing(0, {3, 3, 3, -1, -1, -1, -1, -1, -1, -1},
             {true, true, true, false, false, false, false, false, false, false});
    Load();
    Tick(2);
    Circle& first = Ring(0);
    Circle& second = Ring(1);
    Ref<Item> survivor = first.currentItems[1];
    const Level::IndicatorSlots& secondGroup = LevelInPlay().indicatorSlotsList[1];
    ASSERT_TRUE(AllActive(secondGroup, false));

    ASSERT_TRUE(TickUntil([&] { return survivor->currentLevel == 4; }, 60));
    // Promotion squeezes first: the old place is freed only when the squeeze has ended.
    Tick();
    EXPECT_GE(first.PlaceOf(*survivor), 0);
    ASSERT_TRUE(TickUntil([&] { return survivor->myCircle.Get() == &second; }, 30));
    EXPECT_EQ(first.PlaceOf(*survivor), -1);
    TickSeconds(1.0f);

    EXPECT_GE(second.PlaceOf(*survivor), 0);
    EXPECT_EQ(RingLevels(first), std::vector<int>(10, -1));
    EXPECT_EQ(CountSfx(5), 1); // the ring-changed sound, once
    EXPECT_EQ(CountSfx(4), 0); // 4 is the second ring's minLevel: no merge sound
    // The first dark group belongs to the ring the key of its minLevel reached: it lights up.
    EXPECT_TRUE(AllActive(secondGroup, true));
    EXPECT_TRUE(AllActive(LevelInPlay().indicatorSlotsList[2], false));
}

TEST_F(ItemTest, AKeySentFromTheGridNeverPlaysTheRingChangedSoundNorLightsIndicators) {
    Load();
    Tick(2);
    Item& key = *Front(0);
    key.UpdateLevel(4);
    Grid().InsertItem(ColumnAt(0));
    TickSeconds(1.0f);
    EXPECT_EQ(key.myCircle.Get(), &Ring(1));
    EXPECT_EQ(CountSfx(5), 0);
    EXPECT_TRUE(AllActive(LevelInPlay().indicatorSlotsList[1], false));
}

TEST_F(ItemTest, AKeyThatOutgrowsEveryRingEndsTheLevelAsStuck) {
    // The fourth ring (10-12, three places) full of 12s: the merge makes a 13, and the only ring
    // of that band is the hidden last one.
    SaveRing(3, {12, 12, 12}, {true, true, true});
    Load();
    Tick(2);
    Ref<Item> survivor = Ring(3).currentItems[1];
    ASSERT_TRUE(TickUntil([&] { return survivor->currentLevel == 13; }, 60));
    EXPECT_EQ(Game().gameState, GameState::Playing);
    ASSERT_TRUE(TickUntil([&] { return Game().gameState == GameState::Succeed; }, 30));
    EXPECT_EQ(CountHaptics(platform::HapticType::Success), 1);
    EXPECT_EQ(Ring(3).PlaceOf(*survivor), -1);
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Circle3Values"));
}

struct RaiseCase {
    int maxBefore;
    int maxAfter;
};
class RaiseRule : public GameSceneTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseRule, AMergeRaisesTheSpawnBandTopToOneBelowTheNewLevel) {
    SaveRing(1, {5, 5, 5, -1, -1, -1, -1, -1}, {true, true, true, false, false, false, false, false});
    Load();
    Game().defaultMaxItemLevel = GetParam().maxBefore;
    ASSERT_TRUE(TickUntil([&] { return CountSfx(4) == 1; }, 60));
    EXPECT_EQ(RingLevels(Ring(1))[0], 6);
    EXPECT_EQ(Game().defaultMaxItemLevel, GetParam().maxAfter);
    EXPECT_EQ(Game().reachedMaxValueAtCurrentLevel, 6);
}
INSTANTIATE_TEST_SUITE_P(Item, RaiseRule,
                         ::testing::Values(RaiseCase{3, 5}, RaiseCase{5, 5}, RaiseCase{7, 7}));

TEST_F(ItemTest, RandomLevelsCoverTheWholeSpawnBand) {
    Load();
    Tick();
    Item& key = *Front(0);
    Game().defaultMinItemLevel = 1;
    Game().defaultMaxItemLevel = 2;
    bool seen[3] = {};
    for (int i = 0; i < 200; ++i) {
        key.UpdateLevel(false);
        ASSERT_GE(key.currentLevel, 1);
        ASSERT_LE(key.currentLevel, 2);
        seen[key.currentLevel] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2]);
    EXPECT_EQ(key.name(), "Item => " + std::to_string(key.currentLevel));
    EXPECT_EQ(key.levelText->text, std::to_string(key.currentLevel));
}

TEST_F(ItemTest, TakesTheColourOfTheFirstRingInTheDesignersOrderWhoseTopReachesItsLevel) {
    // The designer entered the colours in another order than the rings.
    auto& colours = LayoutData().colourOrder;
    std::rotate(colours.begin(), colours.begin() + 2, colours.end()); // Ring3, Ring4, Ring5, Ring1, Ring2
    Load();
    Tick();
    auto materialOf = [&](const std::string& ring) {
        for (const auto& [circle, data] : LevelInPlay().CircleDatas)
            if (circle->name() == ring) return data.circleMaterial.get();
        return static_cast<platform::Material*>(nullptr);
    };
    Item& key = *Front(0);
    struct Case {
        int level;
        const char* ring;
    };
    // Ring3 (up to 9) comes first in that order, so every level up to 9 shows its colour.
    for (const Case c : {Case{1, "Ring3"}, Case{9, "Ring3"}, Case{10, "Ring4"}, Case{15, "Ring5"}}) {
        key.UpdateLevel(c.level);
        EXPECT_EQ(key.boxRenderer->DrawnMaterial(), materialOf(c.ring)) << "level " << c.level;
    }
    // Beyond every band the colour stays as it was.
    key.UpdateLevel(99);
    EXPECT_EQ(key.boxRenderer->DrawnMaterial(), materialOf("Ring5"));
}

TEST_F(ItemTest, ResetHidesTheKeyAndStopsItsTweensButKeepsItsLevel) {
    SaveRing(0, {2, -1, -1, -1, -1, -1, -1, -1, -1, -1}, std::vector<bool>(10, true));
    Load();
    TickSeconds(0.5f);
    Item& key = *Ring(0).currentItems[0];
    ASSERT_TRUE(platform::Tweens::IsTweening(key.boxModel.Get())); // rocking
    Ring(0).RemoveItem(key);
    Grid().PoolItem(key);
    EXPECT_FALSE(key.gameObject().activeSelf());
    EXPECT_FALSE(key.myCircle);
    EXPECT_FALSE(key.used);
    EXPECT_EQ(key.currentLevel, 2);
    EXPECT_FALSE(platform::Tweens::IsTweening(key.boxModel.Get()));
    EXPECT_EQ(key.transform().GetLocalPosition(), glm::vec3(0));
    Tick();
}

TEST_F(ItemTest, TheLabelStaysUprightWhateverTheKeyTurns) {
    SaveRing(0, {1, 2, -1, -1, -1, -1, -1, 2, 1, -1},
             {true, true, false, false, false, false, false, false, false, false});
    Load();
    Tick(2); // restored: the keys' first LateUpdate comes with their first full frame
    for (int frame = 0; frame < 40; ++frame) {
        Tick();
        for (const Ref<Item>& key : Ring(0).currentItems)
            if (key) {
                const glm::quat q = key->levelText->transform().GetRotation();
                ASSERT_GT(std::abs(q.w), 0.9999f) << "frame " << frame;
            }
    }
}

} // namespace
} // namespace board_test
