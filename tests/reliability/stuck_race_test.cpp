// A level must not be ended while a ring still turns keys in: the neighbour check that follows
// may merge and free places. (The autoplayer found a won level going back to Playing, with the
// taps already off, when a merge finished after another ring's stuck check.)
#include "tests/board/GameSceneFixture.h"

#include "platform/prefs/PlayerPrefs.h"

namespace board_test {
namespace {

class StuckRace : public GameSceneTest {};

TEST_F(StuckRace, NoLevelEndsWhileARingsNeighbourCheckIsStillToCome) {
    // The first ring is restored full, with a triple that its first neighbour check merges.
    SaveRing(0, {1, 1, 1, 2, 1, 2, 1, 2, 1, 2},
             {true, true, true, true, true, false, false, false, false, false});
    Load();
    ASSERT_TRUE(TickUntil([&] { return Ring(0).IsFull() && Ring(0).CheckPending(); }, 10));
    // Every front key is a 1 (the first play's grid), which only the full first ring takes: judged
    // now, there is no move. A tap, or another ring's check, asks now.
    ASSERT_FALSE(Grid().IsBuilding());
    Game().CheckStuck();
    EXPECT_EQ(Game().gameState, GameState::Playing);

    // The ring's own check merges the triple, and its stuck check finds the freed places.
    ASSERT_TRUE(TickUntil([&] { return !Ring(0).CheckPending(); }, 120));
    EXPECT_FALSE(Ring(0).IsFull());
    EXPECT_EQ(Game().gameState, GameState::Playing);
    EXPECT_EQ(CountSfx(6), 0) << "the stuck sound played";
}

TEST_F(StuckRace, TheRingsOwnCheckStillEndsALevelWithNoMove) {
    // Full and without a triple: once the ring has turned its keys in, nothing can move.
    SaveRing(0, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
             {true, true, true, true, true, false, false, false, false, false});
    Load();
    ASSERT_TRUE(TickUntil([&] { return Ring(0).IsFull() && Ring(0).CheckPending(); }, 10));
    Game().CheckStuck();
    EXPECT_EQ(Game().gameState, GameState::Playing) << "judged before the ring's check";
    ASSERT_TRUE(TickUntil([&] { return Game().gameState == GameState::Succeed; }, 120));
    EXPECT_EQ(CountSfx(6), 1);
}

TEST_F(StuckRace, AMergeThatEndsAfterTheLevelWasWonDoesNotReopenIt) {
    // A promoted key that finds no ring ends the level at once, while a ring may still be turning.
    SaveRing(0, {1, 1, 1, 2, 1, 2, 1, 2, 1, -1},
             {true, true, true, true, true, false, false, false, false, false});
    Load();
    ASSERT_TRUE(TickUntil([&] { return Ring(0).CheckPending(); }, 10));
    Game().Success();
    ASSERT_EQ(Game().gameState, GameState::Succeed);
    const int before = RingLevels(Ring(0))[1];
    ASSERT_TRUE(TickUntil([&] { return !Ring(0).CheckPending(); }, 120));
    EXPECT_NE(RingLevels(Ring(0))[1], before) << "the ring did not merge";
    EXPECT_EQ(Game().gameState, GameState::Succeed);
}

} // namespace
} // namespace board_test
