// The player's interface in the real game scene: the developer mode switch, the erase that asks
// once more, the settings panel (each switch saved and applied, in step with the top-right
// switches), the level label, the board's marks behind the panels and the "settings" dump.
#include "tests/reward/RewardSceneFixture.h"

#include "Project/Scenes/InterfaceDebugHooks.h"
#include "Project/Scripts/Core/BoardPalette.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/Options.h"
#include "Project/Scripts/Managers/Settings.h"
#include "Project/Scripts/Managers/SettingsPanel.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

namespace reward_test {
namespace {

using platform::PlayerPrefs;
using Project::Scripts::Managers::Options;
using Project::Scripts::Managers::SettingsPanel;
namespace Settings = Project::Scripts::Managers::Settings;
namespace ui = platform::ui;

class PlayerInterfaceTest : public RewardSceneTest {
protected:
    void TearDown() override {
        platform::Application::developerMode = true;
        platform::Application::targetFrameRate = -1;
        platform::Time::timeScale = 1;
        platform::AudioListener::SetPause(false);
        Settings::SetReducedMotionDefault(false);
        RewardSceneTest::TearDown();
    }
    platform::GameObject* Active(const char* name) { return runtime->scene().Find(name); }
    std::string ButtonText(const char* name) {
        platform::GameObject* object = Active(name);
        const platform::Button* button = object ? object->GetComponent<platform::Button>() : nullptr;
        const platform::Label* label = button ? ui::ButtonLabel(*button) : nullptr;
        return label ? label->text : "<none>";
    }
    // The settings panel, shown or not.
    SettingsPanel& Panel() {
        for (const auto& object : runtime->scene().Objects())
            if (!object->IsDestroyed())
                if (auto* panel = object->GetComponent<SettingsPanel>()) return *panel;
        ADD_FAILURE() << "no settings panel";
        std::abort();
    }
    // Whether a top-right switch shows its "On" or "Off" icon.
    bool Shows(const char* button, const char* icon) {
        platform::GameObject* object = Active(button);
        platform::Transform* found = object ? object->transform().Find(icon) : nullptr;
        return found && found->gameObject().activeInHierarchy();
    }
    void Key(platform::KeyCode key) {
        platform::Input::FeedKeyDown(key);
        Tick();
    }
};

// ---- developer mode ---------------------------------------------------------------------------

struct Mode {
    bool developer;
};
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << (mode.developer ? "developer" : "player");
}
std::string ModeName(const ::testing::TestParamInfo<Mode>& mode) {
    return mode.param.developer ? "Developer" : "Player";
}
class DeveloperModeTest : public PlayerInterfaceTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(DeveloperModeTest, TheToolsAreThereOnlyForADeveloper) {
    const bool developer = GetParam().developer;
    platform::Application::developerMode = developer;
    Data().game.keyboardSpawner = true; // the designer's digits, which are a developer's too
    Load();
    EXPECT_EQ(Active("DebugButton") != nullptr, developer);
    EXPECT_EQ(platform::FindObjectOfType<Extensions::GUIDebugger>() != nullptr, developer);
    // The settings are everyone's.
    EXPECT_NE(Active("SettingsButton"), nullptr);

    // The developer keys: M adds money, a digit puts a key on a ring, W wins.
    Key(platform::KeyCode::M);
    EXPECT_EQ(Game().currency, developer ? 100 : 0);
    const auto keysOnSecondRing = [&] {
        int n = 0;
        for (const auto& key : Ring(1).currentItems)
            n += key ? 1 : 0;
        return n;
    };
    const int before = keysOnSecondRing();
    Key(static_cast<platform::KeyCode>('5'));
    Tick(30);
    EXPECT_EQ(keysOnSecondRing(), before + (developer ? 1 : 0));
    Key(platform::KeyCode::W);
    EXPECT_EQ(Game().gameState == GameManager::GameState::Succeed, developer);
    // R reloads the scene: a new game manager.
    const platform::ObjectId manager = Game().GetInstanceId();
    Key(platform::KeyCode::R);
    Tick();
    EXPECT_EQ(Game().GetInstanceId() == manager, !developer);
}

INSTANTIATE_TEST_SUITE_P(Modes, DeveloperModeTest, ::testing::Values(Mode{true}, Mode{false}), ModeName);

// ---- erasing asks once more --------------------------------------------------------------------

struct Erase {
    const char* name;
    const char* opener; // the button that opens the panel
    const char* reset;  // the panel's reset
    float timeScale;
    bool keepsSwitches; // the player's switches survive
};
void PrintTo(const Erase& erase, std::ostream* out) {
    *out << erase.name;
}
std::string EraseName(const ::testing::TestParamInfo<Erase>& erase) {
    return erase.param.name;
}
class EraseTest : public PlayerInterfaceTest, public ::testing::WithParamInterface<Erase> {};

TEST_P(EraseTest, TheFirstTapAsksForThreeSecondsTheSecondErases) {
    const Erase& erase = GetParam();
    PlayerPrefs::SetInt("Currency", 700);
    PlayerPrefs::SetInt("Level", 9);
    PlayerPrefs::SetInt("Sounds", 0);
    Load();
    ASSERT_TRUE(Press(erase.opener));
    Tick();
    platform::Time::timeScale = erase.timeScale; // the warning's clock is real time
    ASSERT_EQ(ButtonText(erase.reset), "RESET SAVED DATA");

    // Asked, then back after three seconds: nothing erased, and the next tap asks again.
    ASSERT_TRUE(Press(erase.reset));
    Tick();
    EXPECT_EQ(ButtonText(erase.reset), "TAP AGAIN TO ERASE");
    TickSeconds(2.9f);
    EXPECT_EQ(ButtonText(erase.reset), "TAP AGAIN TO ERASE");
    TickSeconds(0.2f);
    EXPECT_EQ(ButtonText(erase.reset), "RESET SAVED DATA");
    ASSERT_TRUE(Press(erase.reset));
    Tick();
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), 9);
    EXPECT_EQ(Game().currency, 700);

    // A second tap in time erases and starts the first level again.
    ASSERT_TRUE(Press(erase.reset));
    Tick(2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(Game().currency, 0);
    EXPECT_EQ(Ui().levelText->text, "Level 1");
    EXPECT_EQ(PlayerPrefs::HasKey("Sounds"), erase.keepsSwitches);
}

TEST_P(EraseTest, ClosingThePanelTakesTheQuestionBack) {
    const Erase& erase = GetParam();
    PlayerPrefs::SetInt("Currency", 700);
    Load();
    ASSERT_TRUE(Press(erase.opener));
    Tick();
    ASSERT_TRUE(Press(erase.reset));
    Tick();
    ASSERT_EQ(ButtonText(erase.reset), "TAP AGAIN TO ERASE");
    platform::GameObject* panel =
        Active(erase.opener == std::string("DebugButton") ? "DebugPanel" : "SettingsPanel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(false);
    Tick();
    ASSERT_TRUE(Press(erase.opener));
    Tick();
    EXPECT_EQ(ButtonText(erase.reset), "RESET SAVED DATA");
    ASSERT_TRUE(Press(erase.reset)); // a first tap again
    Tick(2);
    EXPECT_EQ(Game().currency, 700);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EraseTest,
    ::testing::Values(Erase{"DebugPanel", "DebugButton", "ResetDataButton", 1, false},
                      Erase{"DebugPanelAtTimeScaleZero", "DebugButton", "ResetDataButton", 0, false},
                      Erase{"Settings", "SettingsButton", "SettingsResetDataButton", 1, true}),
    EraseName);

// ---- the settings ------------------------------------------------------------------------------

// One switch: its row, its key in the store (1 on, 0 off) and whether it starts on.
struct Setting {
    SettingsPanel::Switch which;
    const char* name;
    const char* row;
    const char* key;
    bool onAtFirst;
};
void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.name;
}
std::string SettingName(const ::testing::TestParamInfo<Setting>& setting) {
    return setting.param.name;
}

class SettingTest : public PlayerInterfaceTest, public ::testing::WithParamInterface<Setting> {
protected:
    // What the switch does, seen in the game as it stands now.
    bool Applied(SettingsPanel::Switch which) {
        switch (which) {
        case SettingsPanel::Switch::Sound:
            return !platform::AudioListener::IsPaused() && Shows("SoundsButton", "On");
        case SettingsPanel::Switch::Vibration:
            return platform::Haptics::IsEnabled() && Shows("VibrationsButton", "On");
        case SettingsPanel::Switch::ReducedMotion:
            return !WrongMoveShakes();
        case SettingsPanel::Switch::ColourSafeKeys: {
            const Project::Scripts::Core::Level& level = *Game().currentLevel;
            const platform::Color shown = level.CircleDataOf(Ring(0))->circleMaterial->color;
            const bool safe = shown == Data().board.colourSafeRings[0];
            EXPECT_EQ(safe, !(shown == Data().levels[0].rings[0].colour));
            const platform::GameObject* band = Active((Data().levels[0].rings[0].name + " Band").c_str());
            EXPECT_EQ(band != nullptr, safe) << "the band label shows with the colour-safe keys";
            return safe;
        }
        case SettingsPanel::Switch::BatterySaver:
            EXPECT_EQ(platform::Application::targetFrameRate == Settings::kFrameRate,
                      platform::Application::targetFrameRate != Settings::kBatterySaverFrameRate);
            return platform::Application::targetFrameRate == Settings::kBatterySaverFrameRate;
        }
        return false;
    }
    // A wrong move at the first column: whether its keys' boxes punch as they flash.
    bool WrongMoveShakes() {
        Item& key = *Grid().columns[0]->mySlots[1]->myItem;
        const glm::vec3 rest = key.boxModel->GetLocalScale();
        Game().CantSnapItem(Grid().columns[0].Get());
        bool shaken = false;
        for (int i = 0; i < 30; ++i) {
            Tick();
            shaken = shaken || glm::distance(key.boxModel->GetLocalScale(), rest) > 1e-3f;
        }
        TickSeconds(0.5f);
        return shaken;
    }
    std::string State(const char* row) {
        platform::GameObject* object = Active(row);
        platform::Transform* state = object ? object->transform().Find("Face/State") : nullptr;
        const platform::Label* label = state ? state->gameObject().GetComponent<platform::Label>() : nullptr;
        return label ? label->text : "<none>";
    }
};

TEST_P(SettingTest, EachSwitchIsSavedAndAppliedAndOutlivesAReload) {
    const Setting& setting = GetParam();
    Load();
    EXPECT_EQ(Applied(setting.which), setting.onAtFirst);
    ASSERT_TRUE(Press("SettingsButton"));
    Tick();
    EXPECT_EQ(State(setting.row), setting.onAtFirst ? "ON" : "OFF");

    ASSERT_TRUE(Press(setting.row));
    Tick();
    const bool flipped = !setting.onAtFirst;
    EXPECT_EQ(Panel().IsOn(setting.which), flipped);
    EXPECT_EQ(State(setting.row), flipped ? "ON" : "OFF");
    EXPECT_EQ(PlayerPrefs::GetInt(setting.key, -1), flipped ? 1 : 0);
    ASSERT_TRUE(Press("CloseSettingsButton"));
    Tick();
    EXPECT_EQ(Applied(setting.which), flipped);

    // Saved: the next level starts with it.
    Game().LoadLevel(false);
    Tick(3);
    EXPECT_EQ(Panel().IsOn(setting.which), flipped);
    EXPECT_EQ(Applied(setting.which), flipped);

    ASSERT_TRUE(Press("SettingsButton"));
    Tick();
    ASSERT_TRUE(Press(setting.row));
    Tick();
    EXPECT_EQ(PlayerPrefs::GetInt(setting.key, -1), setting.onAtFirst ? 1 : 0);
    EXPECT_EQ(Applied(setting.which), setting.onAtFirst);
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingTest,
                         ::testing::Values(Setting{SettingsPanel::Switch::Sound, "Sound", "SoundSetting",
                                                   "Sounds", true},
                                           Setting{SettingsPanel::Switch::Vibration, "Vibration",
                                                   "VibrationSetting", "Vibrations", true},
                                           Setting{SettingsPanel::Switch::ReducedMotion, "ReducedMotion",
                                                   "ReducedMotionSetting", "ReducedMotion", false},
                                           Setting{SettingsPanel::Switch::ColourSafeKeys, "ColourSafeKeys",
                                                   "ColourSafeSetting", "ColourSafeKeys", false},
                                           Setting{SettingsPanel::Switch::BatterySaver, "BatterySaver",
                                                   "BatterySaverSetting", "BatterySaver", false}),
                         SettingName);

TEST_F(PlayerInterfaceTest, TheTopRightSwitchesAndTheSettingsShowTheSame) {
    Load();
    ASSERT_TRUE(Press("SoundsButton")); // off, at the top right
    ASSERT_TRUE(Press("SettingsButton"));
    Tick();
    EXPECT_FALSE(Panel().IsOn(SettingsPanel::Switch::Sound));
    ASSERT_TRUE(Press("VibrationSetting")); // off, in the settings
    ASSERT_TRUE(Press("CloseSettingsButton"));
    Tick();
    EXPECT_FALSE(Options::Instance()->VibrationsOn());
    EXPECT_TRUE(Shows("VibrationsButton", "Off"));
    EXPECT_FALSE(Shows("VibrationsButton", "On"));
    EXPECT_EQ(PlayerPrefs::GetInt("Sounds", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Vibrations", -1), 0);
}

TEST_F(PlayerInterfaceTest, ReducedMotionFollowsTheFrontEndsDefaultUntilThePlayerChooses) {
    struct Case {
        bool frontEndDefault;
        int stored; // -1: nothing stored
        bool on;
    };
    const Case cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frontEndDefault) + " " + std::to_string(c.stored));
        PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        if (c.stored >= 0) PlayerPrefs::SetInt(Settings::kReducedMotionKey, c.stored);
        Settings::SetReducedMotionDefault(c.frontEndDefault);
        Load();
        EXPECT_EQ(Panel().IsOn(SettingsPanel::Switch::ReducedMotion), c.on);
        EXPECT_EQ(PlayerPrefs::HasKey(Settings::kReducedMotionKey), c.stored >= 0); // a default is not saved
    }
}

TEST_F(PlayerInterfaceTest, TheDumpShowsTheSettings) {
    platform::Application::developerMode = false;
    PlayerPrefs::SetInt(Settings::kBatterySaverKey, 1);
    Load();
    nlohmann::json dump;
    Project::Scenes::DumpSettings(dump);
    EXPECT_FALSE(dump["developerMode"].get<bool>());
    EXPECT_EQ(dump["targetFrameRate"], 30);
    EXPECT_FALSE(dump["active"].get<bool>());
    EXPECT_TRUE(dump["batterySaver"].get<bool>());
    EXPECT_TRUE(dump["sound"].get<bool>());
    EXPECT_FALSE(dump["colourSafeKeys"].get<bool>());
}

// ---- the HUD and the board's marks -------------------------------------------------------------

TEST_F(PlayerInterfaceTest, TheHudShowsTheLevelInPlay) {
    const struct {
        int stored; // -1: nothing stored
        const char* shown;
    } cases[] = {{-1, "Level 1"}, {0, "Level 1"}, {6, "Level 7"}, {99, "Level 100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        if (c.stored >= 0) PlayerPrefs::SetInt("Level", c.stored);
        Load();
        EXPECT_EQ(Ui().levelText->text, c.shown);
        EXPECT_TRUE(Ui().levelText->gameObject().activeInHierarchy());
    }
    // Won and collected: the next level shows its own number.
    Game().Success();
    Game().PrestigeStart();
    for (int i = 0; i < 600 && !Active("NextLevelButton"); ++i)
        Tick();
    ASSERT_TRUE(Press("NextLevelButton"));
    Tick(2);
    EXPECT_EQ(Ui().levelText->text, "Level 101");
}

TEST_F(PlayerInterfaceTest, TheEntryIndicatorsAreNotDrawnBehindAPanel) {
    Load();
    std::vector<platform::Renderer*> shown;
    for (const auto& group : Game().currentLevel->indicatorSlotsList)
        for (const auto& indicator : *group.slots)
            shown.push_back(indicator->GetComponent<platform::Renderer>());
    ASSERT_FALSE(shown.empty());
    const auto drawn = [&] {
        return std::all_of(shown.begin(), shown.end(),
                           [](const platform::Renderer* r) { return r->enabled(); });
    };
    const auto hidden = [&] {
        return std::none_of(shown.begin(), shown.end(),
                            [](const platform::Renderer* r) { return r->enabled(); });
    };
    const bool firstGroupActive = Game().currentLevel->indicatorSlotsList[0].slots->front()->activeSelf();
    EXPECT_TRUE(drawn());
    ASSERT_TRUE(Press("SettingsButton"));
    Tick();
    EXPECT_TRUE(hidden());
    ASSERT_TRUE(Press("CloseSettingsButton"));
    Tick();
    EXPECT_TRUE(drawn());
    // They take their ring's colour (lighter), and the game's own switches stay untouched.
    const auto* palette = platform::FindObjectOfType<Project::Scripts::Core::BoardPalette>();
    const platform::Color expected = Project::Scripts::Core::BoardPalette::Lift(
        *palette->ColourOf(Ring(0)), Project::Scripts::Core::BoardPalette::kIndicatorLift);
    const platform::Color indicator = shown.front()->DrawnMaterial()->color;
    EXPECT_NEAR(indicator.r, expected.r, 1e-5f);
    EXPECT_NEAR(indicator.g, expected.g, 1e-5f);
    EXPECT_NEAR(indicator.b, expected.b, 1e-5f);
    OpenPanel(); // the upgrades
    EXPECT_TRUE(hidden());
    EXPECT_EQ(Game().currentLevel->indicatorSlotsList[0].slots->front()->activeSelf(), firstGroupActive);
}

} // namespace
} // namespace reward_test
