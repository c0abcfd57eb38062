// The in-game debug panel: its texts, the gizmo objects, the time-scale slider's listener and the
// data reset, on a small panel built as a scene would build it.
#include "InGameDebug/Scripts/DebugManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/ui/Slider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

class DebugManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        panel = &platform::GameObject::Create("DebugPanel");
        lastAction = &Child("LastAction").AddComponent<platform::Label>();
        gizmosText = &Child("GizmosText").AddComponent<platform::Label>();
        timeScaleText = &Child("TimeScaleText").AddComponent<platform::Label>();
        levelName = &Child("LevelName").AddComponent<platform::Label>();
        slider = &Child("Slider").AddComponent<platform::Slider>();
        slider->minValue = -1; // a range below zero shows the clamp
        slider->maxValue = 3;
        slider->SetValueWithoutNotify(1);
        panel->SetActive(false);
        for (const char* name : {"GizmoA", "GizmoB"})
            gizmos.push_back(&platform::GameObject::Create(name));

        debug = &platform::GameObject::Create("DebugManager").AddComponent<DebugManager>();
        debug->SetPanelParts({panel, lastAction, timeScaleText, slider, levelName});
        debug->gizmosText = gizmosText;
        for (platform::GameObject* gizmo : gizmos)
            debug->gizmoObjects.emplace_back(gizmo);
        debug->onGizmosVisibilityChange.AddListener([this](DebugState s) { raised.push_back(s); });
    }
    void TearDown() override { platform::Time::timeScale = 1; }

    platform::GameObject& Child(const char* name) {
        platform::GameObject& child = platform::GameObject::Create(name);
        child.transform().SetParent(&panel->transform(), false);
        return child;
    }
    bool GizmosShown() const { return gizmos[0]->activeSelf() && gizmos[1]->activeSelf(); }
    bool GizmosHidden() const { return !gizmos[0]->activeSelf() && !gizmos[1]->activeSelf(); }

    platform::Runtime runtime;
    platform::GameObject* panel = nullptr;
    platform::Label *lastAction = nullptr, *gizmosText = nullptr, *timeScaleText = nullptr,
                    *levelName = nullptr;
    platform::Slider* slider = nullptr;
    std::vector<platform::GameObject*> gizmos;
    DebugManager* debug = nullptr;
    std::vector<DebugState> raised;
};

TEST_F(DebugManagerTest, OpeningAppliesTheGizmoStateAndClosingKeepsIt) {
    ASSERT_TRUE(GizmosShown());
    debug->OpenDebugMenu();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(GizmosHidden()); // a fresh manager's state is Off
    EXPECT_TRUE(slider->interactable);
    EXPECT_EQ(lastAction->text, "Last Action\nDebug Panel Opened");

    debug->ToggleGizmosVisibility();
    debug->CloseDebugMenu();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(slider->interactable);
    EXPECT_TRUE(GizmosShown());
    EXPECT_EQ(lastAction->text, "Last Action\nDebug Panel Closed");
}

TEST_F(DebugManagerTest, ToggleFlipsTheStateAndSaysSo) {
    debug->ToggleGizmosVisibility();
    EXPECT_EQ(debug->gizmosVisibility, DebugState::On);
    EXPECT_EQ(gizmosText->text, "Gizmos\nON");
    EXPECT_EQ(raised, std::vector<DebugState>{DebugState::On});
    EXPECT_TRUE(GizmosShown());
    EXPECT_EQ(lastAction->text, "Last Action\nToggle Gizmos Visibility to <b>On</b>");

    debug->ToggleGizmosVisibility();
    EXPECT_EQ(gizmosText->text, "Gizmos\nOFF");
    EXPECT_EQ(raised, (std::vector<DebugState>{DebugState::On, DebugState::Off}));
    EXPECT_TRUE(GizmosHidden());
    EXPECT_EQ(lastAction->text, "Last Action\nToggle Gizmos Visibility to <b>Off</b>");
}

TEST_F(DebugManagerTest, DestroyedGizmosAreSkipped) {
    platform::Destroy(gizmos[0]);
    runtime.Tick();
    debug->ToggleGizmosVisibility();
    EXPECT_TRUE(gizmos[1]->activeSelf());
}

TEST_F(DebugManagerTest, SliderDrivesTheTimeScaleOnlyWhileOpen) {
    slider->SetValue(2); // closed: no listener yet
    EXPECT_EQ(platform::Time::timeScale, 1.0f);

    debug->OpenDebugMenu();
    slider->SetValue(-0.5f);
    EXPECT_EQ(platform::Time::timeScale, 0.0f);
    EXPECT_EQ(timeScaleText->text, "Current Time Scale : 0.0");
    EXPECT_EQ(lastAction->text, "Last Action\nTime Scale set to : 0.0");
    slider->SetValue(1.25f);
    EXPECT_EQ(platform::Time::timeScale, 1.25f);
    EXPECT_EQ(timeScaleText->text, "Current Time Scale : 1.3"); // rounded half away from zero

    // Each open adds the listener again; one close takes every one of them off.
    debug->OpenDebugMenu();
    debug->CloseDebugMenu();
    slider->SetValue(2.5f);
    EXPECT_EQ(platform::Time::timeScale, 1.25f);
    EXPECT_EQ(slider->onValueChanged.RuntimeListenerCount(), 0u);
}

TEST_F(DebugManagerTest, TimeScaleValuesAreClampedAtZero) {
    const struct {
        float value;
        float scale;
        const char* text;
    } cases[] = {
        {-0.5f, 0, "Current Time Scale : 0.0"},
        {std::numeric_limits<float>::quiet_NaN(), 0, "Current Time Scale : 0.0"},
        {0.04f, 0.04f, "Current Time Scale : 0.0"},
        {0.05f, 0.05f, "Current Time Scale : 0.1"},
        {2, 2, "Current Time Scale : 2.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        debug->OnTimeScaleValueChanged(c.value);
        EXPECT_EQ(platform::Time::timeScale, c.scale);
        EXPECT_EQ(timeScaleText->text, c.text);
    }
}

TEST_F(DebugManagerTest, ResetTimeScaleEchoesTheSliderFirstAndTheResetLast) {
    debug->OpenDebugMenu();
    slider->SetValue(2);
    std::vector<std::string> echoes;
    slider->onValueChanged.AddListener([&](float) { echoes.push_back(lastAction->text); });
    debug->ResetTimeScale();
    EXPECT_EQ(echoes, std::vector<std::string>{"Last Action\nTime Scale set to : 1.0"});
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(platform::Time::timeScale, 1.0f);
    EXPECT_EQ(timeScaleText->text, "Current Time Scale : 1.0");
    EXPECT_EQ(lastAction->text, "Last Action\nTime Scale reset to : 1.0");
}

TEST_F(DebugManagerTest, ResetSavedDataWipesTheStoreAndRaisesTheEvent) {
    platform::PlayerPrefs::SetInt("Currency", 900);
    platform::PlayerPrefs::SetInt("RowLevel", 3);
    platform::PlayerPrefs::SetString("Circle0Values", "AQ==");
    int resets = 0;
    debug->onDataReset.AddListener([&] {
        ++resets;
        EXPECT_FALSE(platform::PlayerPrefs::HasKey("Currency")); // raised after the wipe
    });
    debug->ResetSavedData();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Currency", 0), 0);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("RowLevel", 1), 1);
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Circle0Values"));
    EXPECT_EQ(lastAction->text, "Last Action\nReset saved data");
}

TEST_F(DebugManagerTest, LevelNameAndMissingPartsAreHarmless) {
    debug->SetCurrentLevelName("Level 4");
    EXPECT_EQ(levelName->text, "Level 4");

    DebugManager& bare = platform::GameObject::Create("Bare").AddComponent<DebugManager>();
    bare.OpenDebugMenu();
    bare.ToggleGizmosVisibility();
    bare.OnTimeScaleValueChanged(0.5f);
    bare.ResetTimeScale();
    bare.CloseDebugMenu();
    EXPECT_EQ(platform::Time::timeScale, 1.0f);
    EXPECT_EQ(bare.gizmosVisibility, DebugState::On);
}

} // namespace
