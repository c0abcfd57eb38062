// Scene tests of the reward and the upgrades: the real game scene, built from the game's designer
// data (which a test may change first), ticked headless at the fixed delta, with the sounds,
// haptics and log recorded.
#pragma once

#include "Project/Scenes/DesignerData.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/haptics/Haptics.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace reward_test {

using Project::Scenes::DesignerData;
using Project::Scripts::Core::Circle;
using Project::Scripts::Core::Item;
using Project::Scripts::Core::LevelPriceMatching;
using Project::Scripts::Core::PlayerGrid;
using Project::Scripts::Managers::GameManager;
using Project::Scripts::Managers::PrestigePanel;
using Project::Scripts::Managers::UIManager;

std::shared_ptr<LevelPriceMatching> Prices(std::map<int32_t, int32_t> pricing);

class RewardSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data the scene is built from; change it before Load().
    DesignerData& Data() { return data_; }
    // Builds the game scene as build index 0 and ticks until the rings are restored and the grid
    // is built.
    void Load();
    void Tick(int frames = 1);
    void TickSeconds(float seconds);

    GameManager& Game();
    UIManager& Ui();
    PrestigePanel& Panel();
    PlayerGrid& Grid();
    Circle& Ring(size_t index);
    // Opens the upgrade panel as the reward collection does.
    PrestigePanel& OpenPanel();
    // Presses a button of the scene by its object name, as a tap would; false when there is none.
    bool Press(const char* name);

    int CountSfx(int number) const;
    int CountHaptics(platform::HapticType type) const;
    static void SaveRing(int index, const std::vector<int32_t>& levels);

    std::unique_ptr<platform::Runtime> runtime;
    platform::HapticRecorder haptics;
    platform::AudioRecorder audio;
    platform::ScopedLogCapture log;

private:
    DesignerData data_;
};

} // namespace reward_test
