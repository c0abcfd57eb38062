// The game manager's creation from the saved progress, the intro, and the first frame's restore
// or seeding.
#include "tests/board/GameSceneFixture.h"

#include "Publisher/Pallix.h"
#include "platform/core/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace board_test {
namespace {

using platform::PlayerPrefs;
using platform::Ref;

class CreationTest : public GameSceneTest {
protected:
    int Keys(const Circle& ring) {
        int n = 0;
        for (const auto& key : ring.currentItems)
            n += key ? 1 : 0;
        return n;
    }
};

TEST_F(CreationTest, AnEmptyStoreStartsTheFirstLevelWithTheTutorialGrid) {
    Load();
    GameManager& game = Game();
    EXPECT_EQ(game.gameState, GameState::Playing);
    EXPECT_EQ(game.currency, 0);
    ASSERT_EQ(Grid().columns.size(), 4u);
    for (const auto& column : Grid().columns) {
        ASSERT_EQ(column->mySlots.size(), 4u);
        for (const auto& slot : column->mySlots)
            EXPECT_EQ(slot->myItem->currentLevel, 1); // the tutorial grid
    }
    EXPECT_EQ(game.defaultMinItemLevel, 1);
    EXPECT_EQ(game.defaultMaxItemLevel, 2);
    EXPECT_FLOAT_EQ(game.platformRenderer->GetBlendShapeWeight(0), -25.0f);
    EXPECT_FLOAT_EQ(game.platformRenderer->GetBlendShapeWeight(1), 5.0f);
    ASSERT_TRUE(game.tutorial1);
    EXPECT_TRUE(game.tutorial1->activeSelf());
    EXPECT_FALSE(LevelInPlay().circles.back()->gameObject().activeSelf());
    EXPECT_EQ(platform::Application::targetFrameRate, 60);
    // The level start is reported as level 1.
    ASSERT_FALSE(Pallix::Calls().empty());
    EXPECT_EQ(Pallix::Calls().front().call, "LevelStarted");
    EXPECT_EQ(Pallix::Calls().front().level, 1);
    EXPECT_TRUE(log.Contains("XXXLevelStarted1"));

    Tick(3);
    // The platform's zero-length move has run; the seeded keys stand on the second and third rings.
    EXPECT_FLOAT_EQ(game.platformRenderer->transform().GetLocalPosition().y, -0.125f);
    EXPECT_EQ(Keys(Ring(0)), 0);
    EXPECT_EQ(RingLevels(Ring(1))[0], Ring(1).minLevel);
    EXPECT_EQ(Keys(Ring(1)), 1);
    EXPECT_EQ(RingLevels(Ring(2))[0], Ring(2).minLevel);
    EXPECT_EQ(Keys(Ring(2)), 1);
    EXPECT_EQ(Keys(Ring(3)), 0);
    // Entry sides: the first ring's front, the back on every other ring.
    EXPECT_TRUE(Ring(0).insertToLeft);
    EXPECT_FALSE(Ring(1).insertToLeft);
    EXPECT_FALSE(Ring(3).insertToLeft);
}

TEST_F(CreationTest, BoughtUpgradesGrowTheGridRaiseTheBandAndShapeThePlatform) {
    PlayerPrefs::SetInt("RowLevel", 3);
    PlayerPrefs::SetInt("ColumnLevel", 2);
    PlayerPrefs::SetInt("PersistItemUpgrade", 2);
    PlayerPrefs::SetInt("Tutorial", 3);
    PlayerPrefs::SetInt("Currency", 840);
    Load();
    GameManager& game = Game();
    EXPECT_EQ(game.currency, 840);
    EXPECT_EQ(game.defaultColumnCount, 5);
    EXPECT_EQ(game.defaultRowCount, 6);
    EXPECT_EQ(game.defaultMinItemLevel, 3);
    EXPECT_EQ(game.defaultMaxItemLevel, 4);
    EXPECT_FLOAT_EQ(game.platformRenderer->GetBlendShapeWeight(0), 5.0f);
    EXPECT_FLOAT_EQ(game.platformRenderer->GetBlendShapeWeight(1), 65.0f);
    EXPECT_FALSE(game.tutorial1->activeSelf());
    ASSERT_TRUE(TickUntil([&] { return !Grid().IsBuilding(); }, 120));
    EXPECT_FLOAT_EQ(game.platformRenderer->transform().GetLocalPosition().y, -0.375f);
    ASSERT_EQ(Grid().columns.size(), 5u);
    for (const auto& column : Grid().columns) {
        ASSERT_EQ(column->mySlots.size(), 6u);
        for (const auto& slot : column->mySlots) {
            EXPECT_GE(slot->myItem->currentLevel, 3);
            EXPECT_LE(slot->myItem->currentLevel, 4);
        }
    }
}

TEST_F(CreationTest, AnOutgrownFirstRingFliesAwayAndTheOthersMoveUp) {
    PlayerPrefs::SetInt("PersistItemUpgrade", 3); // band 4-5 is above the first ring's 1-3
    Load();
    Level& level = LevelInPlay();
    ASSERT_EQ(level.circles.size(), LayoutData().rings.size() - 1);
    EXPECT_EQ(Ring(0).name(), "Ring2");
    // The grid fills by the timed routine even though the tutorial was never passed; no hint, and
    // the last ring stays.
    EXPECT_TRUE(Grid().IsBuilding());
    EXPECT_FALSE(Game().tutorial1->activeSelf());
    EXPECT_TRUE(level.circles.back()->gameObject().activeSelf());

    platform::GameObject* dropped = nullptr;
    for (const auto& object : runtime->scene().Objects())
        if (object->name() == "Ring1") dropped = object.get();
    ASSERT_NE(dropped, nullptr);
    Circle& first = *dropped->GetComponent<Circle>();
    TickSeconds(0.4f); // the sequence waits half a second
    EXPECT_TRUE(dropped->activeSelf());
    EXPECT_FLOAT_EQ(Ring(0).meshTransform->GetLocalScale().x, 0.66f);
    TickSeconds(1.0f);
    EXPECT_FALSE(dropped->activeSelf());
    const glm::vec3 camera = platform::Camera::main()->transform().GetPosition();
    EXPECT_LT(glm::distance(first.meshTransform->GetPosition(), camera), 1e-3f);
    const float scales[] = {1.0f, 0.66f, 0.33f};
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(Ring(k).meshTransform->GetLocalScale().x, scales[k], 1e-5f);
    // The indicator groups went to the first three rings that remain.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(Ring(k).itemSlots.get(), level.indicatorSlotsList[k].slots.get());
    // Seeded on the rings that are now second and third.
    EXPECT_EQ(RingLevels(Ring(1))[0], Ring(1).minLevel);
    EXPECT_EQ(RingLevels(Ring(2))[0], Ring(2).minLevel);
}

TEST_F(CreationTest, AnIntroOnALayoutOfFewerThanFourRingsAnimatesTheRingsItHas) {
    // The loader refuses such a layout; the game itself must still not fail on it.
    LayoutData().rings.resize(3);
    LayoutData().colourOrder.resize(3);
    PlayerPrefs::SetInt("PersistItemUpgrade", 3);
    Load();
    EXPECT_EQ(LevelInPlay().circles.size(), 2u);
    TickSeconds(2.0f);
    EXPECT_NEAR(Ring(0).meshTransform->GetLocalScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(Ring(1).meshTransform->GetLocalScale().x, 0.66f, 1e-5f);
    EXPECT_EQ(Game().gameState, GameState::Playing);
}

} // namespace
} // namespace board_test
