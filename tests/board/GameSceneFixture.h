// Scene tests of the board and the game flow: the real game scene, built from the game's designer
// data (which a test may change first), ticked headless at the fixed delta. Every Tick checks the
// board's invariants after the frame:
//   - each ring's currentItems[k] and spawningPositions[k].currentItem name the same key;
//   - each key is in exactly one of a grid slot, a ring place, the pool, or a journey (a key in
//     none of them must be moving, or the level must be over).
#pragma once

#include "Project/Scenes/DesignerData.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/haptics/Haptics.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace board_test {

using Project::Scenes::DesignerData;
using Project::Scripts::Core::Circle;
using Project::Scripts::Core::Column;
using Project::Scripts::Core::Item;
using Project::Scripts::Core::Level;
using Project::Scripts::Core::PlayerGrid;
using Project::Scripts::Core::Slot;
using Project::Scripts::Managers::GameManager;
using GameState = GameManager::GameState;

// Gives a ring `count` places laid out as the ring's own layout function does.
void SetPlaces(DesignerData::Ring& ring, int count);
// Replaces the bands of the layout's rings, in ring order.
void SetBands(DesignerData::LevelLayout& layout, const std::vector<std::pair<int, int>>& bands);

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data the scene is built from; change it before Load().
    DesignerData& Data() { return data_; }
    DesignerData::LevelLayout& LayoutData() { return data_.levels.front(); }
    // Builds the game scene as build index 0 (the creation steps run).
    void Load();
    // Ticks at the fixed delta, checking the invariants after every frame.
    void Tick(int frames = 1);
    void TickSeconds(float seconds);
    // Ticks until `done` holds (checking invariants), at most `maxFrames`; false if it never did.
    template <class F> bool TickUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }

    GameManager& Game();
    PlayerGrid& Grid();
    Level& LevelInPlay();
    Circle& Ring(size_t index); // by position in the level's rings
    Column& ColumnAt(size_t index);
    Item* Front(size_t column);
    // Every key of the scene (pooled ones too), templates excluded.
    std::vector<Item*> AllKeys();
    int CountSfx(int number) const;
    int CountHaptics(platform::HapticType type) const;
    std::vector<int> RingLevels(const Circle& ring) const; // -1 for an empty place

    // Writes a ring's saved keys the way the game does, before Load().
    static void SaveRing(int index, const std::vector<int32_t>& levels, const std::vector<bool>& forward,
                         std::optional<bool> insertToLeft = std::nullopt);

    void CheckInvariants();

    std::unique_ptr<platform::Runtime> runtime;
    platform::HapticRecorder haptics;
    platform::AudioRecorder audio;
    platform::ScopedLogCapture log;
    bool invariantFailed = false;

private:
    DesignerData data_;
};

} // namespace board_test
