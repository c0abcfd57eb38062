// Scene tests of the reward and the upgrades: the real game scene, built from the first layout of
// the game's designer data (which a test may change first), ticked headless at the fixed delta,
// with the sounds, haptics and log recorded (scene_test::SceneFixture, seed 11).
#pragma once

#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "tests/support/SceneFixture.h"

#include <map>
#include <memory>
#include <vector>

namespace reward_test {

using namespace scene_test;
using Project::Scripts::Core::LevelPriceMatching;
using Project::Scripts::Managers::PrestigePanel;
using Project::Scripts::Managers::UIManager;

std::shared_ptr<LevelPriceMatching> Prices(std::map<int32_t, int32_t> pricing);

class RewardSceneTest : public SceneFixture {
protected:
    RewardSceneTest() : SceneFixture(11) {}
    void SetUp() override;

    // Builds the game scene as build index 0 and ticks until the rings are restored and the grid
    // is built.
    void Load();

    UIManager& Ui();
    PrestigePanel& Panel();
    // Opens the upgrade panel as the reward collection does.
    PrestigePanel& OpenPanel();
    // Presses a button of the scene by its object name, as a tap would; false when there is none.
    bool Press(const char* name);

    // A ring's saved keys, none of them facing forward.
    static void SaveRing(int index, const std::vector<int32_t>& levels) {
        SceneFixture::SaveRing(index, levels, std::vector<bool>(levels.size(), false));
    }
};

} // namespace reward_test
