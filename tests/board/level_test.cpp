// Level layouts: indicator groups and ring positions.
#include "tests/board/GameSceneFixture.h"

#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"

namespace board_test {
namespace {

using Project::Scripts::Core::IndicatorList;

// Four rings and five groups are set up by hand, more of both than three, so the limit can come
// neither from running out of rings nor from running out of groups.
TEST(Level, OnlyTheFirstThreeRingsTakeIndicatorGroupsAsTheSameLists) {
    platform::Runtime runtime;
    Level& level = platform::GameObject::Create("Level").AddComponent<Level>();
    std::vector<Circle*> rings;
    for (int i = 0; i < 4; ++i) {
        rings.push_back(&platform::GameObject::Create("Ring").AddComponent<Circle>());
        level.circles.emplace_back(*rings.back());
    }
    const IndicatorList own = rings[3]->itemSlots;
    for (int g = 0; g < 5; ++g) {
        Level::IndicatorSlots group;
        group.slots->emplace_back(platform::GameObject::Create("Indicator"));
        level.indicatorSlotsList.push_back(group);
    }
    level.SetIndicatorsToCircles();
    // The pointers are compared, not the contents: a ring must share the level's list, and an
    // equal copy would not do.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(rings[k]->itemSlots.get(), level.indicatorSlotsList[k].slots.get());
    EXPECT_EQ(rings[3]->itemSlots, own);
}

class LevelTest : public GameSceneTest {};

TEST_F(LevelTest, AfterTheFirstRingIsDroppedTheNewFirstRingTakesThePositionZeroScaleAndRadius) {
    platform::PlayerPrefs::SetInt("PersistItemUpgrade", 3); // band 4-5: the 1-3 ring has been outgrown
    // Ring indices count the rings that remain, so 0 is already Ring2, with its eight places, and
    // level 4 is the lowest it takes.
    SaveRing(0, {4, -1, -1, -1, -1, -1, -1, -1}, std::vector<bool>(8, true));
    Load();
    ASSERT_EQ(Ring(0).name(), "Ring2");
    TickSeconds(0.5f);
    const Item& key = *Ring(0).currentItems[0];
    // The layout still lists the dropped ring first, so rings[0] is that ring's entry: radius and
    // scale go by position, not by the ring's name.
    EXPECT_FLOAT_EQ(key.boxModel->GetLocalPosition().z, LayoutData().rings[0].keyRadius);
    EXPECT_EQ(key.boxModel->GetLocalScale(), LayoutData().rings[0].keyScale);
    // The groups went to the rings that remain: group 0 now marks Ring2's ends.
    EXPECT_EQ(Ring(0).itemSlots.get(), LevelInPlay().indicatorSlotsList[0].slots.get());
}

} // namespace
} // namespace board_test
