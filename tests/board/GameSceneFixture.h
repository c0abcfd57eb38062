// Scene tests of the board and the game flow: the real game scene, built from the game's designer
// data (which a test may change first), ticked headless at the fixed delta (scene_test::SceneFixture,
// seed 7). Every Tick checks the board's invariants after the frame:
//   - each ring's currentItems[k] and spawningPositions[k].currentItem name the same key;
//   - each key is in exactly one of a grid slot, a ring place, the pool, or a journey (a key in
//     none of them must be moving, or the level must be over).
#pragma once

#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Slot.h"
#include "tests/support/SceneFixture.h"

#include <vector>

namespace board_test {

using namespace scene_test;
using Project::Scripts::Core::Column;
using Project::Scripts::Core::Slot;
using GameState = GameManager::GameState;

// Gives a ring `count` places laid out as the ring's own layout function does.
void SetPlaces(DesignerData::Ring& ring, int count);
// Replaces the bands of the layout's rings, in ring order.
void SetBands(DesignerData::LevelLayout& layout, const std::vector<std::pair<int, int>>& bands);

class GameSceneTest : public SceneFixture {
protected:
    GameSceneTest() : SceneFixture(7) {}

    DesignerData::LevelLayout& LayoutData() { return Data().levels.front(); }
    // Builds the game scene as build index 0 (the creation steps run).
    void Load() { BuildScene(); }
    // Ticks until `done` holds (checking invariants), at most `maxFrames`; false if it never did.
    template <class F> bool TickUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }

    Level& LevelInPlay();
    Column& ColumnAt(size_t index);
    Item* Front(size_t column);
    // Every key of the scene (pooled ones too), templates excluded.
    std::vector<Item*> AllKeys();
    std::vector<int> RingLevels(const Circle& ring) const; // -1 for an empty place

    // Every Tick checks the invariants after the frame.
    void AfterFrame() override { CheckInvariants(); }
    void CheckInvariants();

    bool invariantFailed = false;
};

} // namespace board_test
