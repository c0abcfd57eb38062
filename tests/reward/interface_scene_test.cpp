// The interface's controls as the game scene binds them: the debug panel behind the gear, its
// switches and reset, the value overlay, the tutorial hand and the state dump's "panels".
#include "tests/reward/RewardSceneFixture.h"

#include "Extensions/Hand.h"
#include "InGameDebug/Scripts/DebugManager.h"
#include "Project/Scenes/InterfaceDebugHooks.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Slot.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBuilder.h"

#include <string>

namespace reward_test {
namespace {

using platform::PlayerPrefs;
namespace ui = platform::ui;

class InterfaceSceneTest : public RewardSceneTest {
protected:
    void TearDown() override {
        platform::Time::timeScale = 1;
        RewardSceneTest::TearDown();
    }
    template <class T> T* FindAny() {
        for (const auto& object : runtime->scene().Objects())
            if (!object->IsDestroyed())
                if (T* component = object->GetComponent<T>()) return component;
        return nullptr;
    }
    platform::GameObject* Active(const char* name) { return runtime->scene().Find(name); }
    std::string LabelText(const char* name) {
        platform::GameObject* object = Active(name);
        platform::Label* label = object ? object->GetComponent<platform::Label>() : nullptr;
        return label ? label->text : "<none>";
    }
};

TEST_F(InterfaceSceneTest, GearOpensTheDebugPanelAndCloseShutsIt) {
    Load();
    EXPECT_FALSE(Active("DebugPanel"));
    ASSERT_TRUE(Press("DebugButton"));
    Tick(30);
    ASSERT_TRUE(Active("DebugPanel"));
    EXPECT_EQ(LabelText("LevelName"), "Level 1 - levels/level_01.json");
    EXPECT_EQ(LabelText("LastActionText"), "Last Action\nDebug Panel Opened");
    EXPECT_EQ(LabelText("FpsText").rfind("MS: ", 0), 0u) << LabelText("FpsText");
    ASSERT_TRUE(Press("CloseDebugButton"));
    EXPECT_FALSE(Active("DebugPanel"));
}

TEST_F(InterfaceSceneTest, GizmosShowEachRingsBand) {
    Load();
    EXPECT_FALSE(Active("Ring1 Gizmo"));
    Press("DebugButton");
    ASSERT_TRUE(Press("GizmosButton"));
    ASSERT_TRUE(Active("Ring1 Gizmo"));
    EXPECT_EQ(LabelText("Ring1 Gizmo"), "Ring1  1-3");
    EXPECT_EQ(FindAny<DebugManager>()->gizmosText->text, "Gizmos\nON");
    Press("GizmosButton");
    EXPECT_FALSE(Active("Ring1 Gizmo"));
}

TEST_F(InterfaceSceneTest, TimeScaleSliderWorksWhileThePanelIsOpen) {
    Load();
    platform::Slider* slider = FindAny<platform::Slider>();
    ASSERT_TRUE(slider);
    EXPECT_FALSE(slider->interactable);
    Press("DebugButton");
    EXPECT_TRUE(slider->interactable);
    slider->SetValue(0.5f);
    EXPECT_EQ(platform::Time::timeScale, 0.5f);
    EXPECT_EQ(LabelText("TimeScaleText"), "Current Time Scale : 0.5");
    Press("ResetTimeScaleButton");
    EXPECT_EQ(platform::Time::timeScale, 1.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    Press("CloseDebugButton");
    slider->SetValue(2);
    EXPECT_EQ(platform::Time::timeScale, 1.0f);

    // A scale set before a scene load is where the new panel starts.
    Press("DebugButton");
    slider->SetValue(0.5f);
    Game().LoadLevel(false);
    Tick(2);
    EXPECT_EQ(FindAny<platform::Slider>()->value(), 0.5f);
    EXPECT_EQ(FindAny<DebugManager>()->TimeScaleSlider()->value(), 0.5f);
    Press("DebugButton");
    EXPECT_EQ(LabelText("TimeScaleText"), "Current Time Scale : 0.5");
}

TEST_F(InterfaceSceneTest, OverlaySwitchShowsTheCornerSquareWithTheGamesValues) {
    Load();
    Extensions::GUIDebugger* overlay = FindAny<Extensions::GUIDebugger>();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->enabled()); // players never see the square
    EXPECT_EQ(overlay->debugValues.size(), 7u);
    Press("DebugButton");
    ASSERT_TRUE(Press("OverlayButton"));
    EXPECT_TRUE(overlay->enabled());
    Press("OverlayButton");
    EXPECT_FALSE(overlay->enabled());
}

TEST_F(InterfaceSceneTest, ResetSavedDataAsksOnceMoreThenStartsAgainFromNothing) {
    PlayerPrefs::SetInt("Currency", 700);
    PlayerPrefs::SetInt("RowLevel", 3);
    PlayerPrefs::SetInt("Level", 6);
    PlayerPrefs::SetInt("Tutorial", 3);
    Load();
    ASSERT_EQ(Game().currency, 700);
    Press("DebugButton");
    ASSERT_TRUE(Press("ResetDataButton"));
    Tick(2);
    // The first tap only asks.
    EXPECT_EQ(Game().currency, 700);
    EXPECT_EQ(PlayerPrefs::GetInt("RowLevel", 1), 3);
    EXPECT_EQ(
        ui::ButtonLabel(*runtime->scene().Find("ResetDataButton")->GetComponent<platform::Button>())->text,
        "TAP AGAIN TO ERASE");
    ASSERT_TRUE(Press("ResetDataButton"));
    Tick(2); // the scene loads again at the end of the frame
    EXPECT_EQ(Game().currency, 0);
    EXPECT_EQ(Game().defaultRowCount, 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("RowLevel"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
    EXPECT_TRUE(Game().tutorial1->activeInHierarchy()); // a first run again
}

TEST_F(InterfaceSceneTest, TheHandTeachesOnlyTheFirstLevelAndPointsAtAKey) {
    Load();
    Hand* hand = FindAny<Hand>();
    ASSERT_TRUE(hand);
    EXPECT_TRUE(hand->gameObject().activeInHierarchy());
    EXPECT_EQ(hand->parentCanvas.Get(), FindAny<platform::Canvas>());
    // Its fingertip sits beside the last column's front key, right of its box and within its
    // height, with the whole hand clear of the key's column (screen pixels on the canvas).
    const glm::vec3 p = hand->transform().GetPosition();
    const Item& front = *PlayerGrid::FrontSlotKey(*Grid().columns.back());
    const platform::Camera& camera = *platform::Camera::main();
    const glm::vec3 centre = camera.WorldToScreenPoint(front.boxModel->GetPosition());
    const float halfWidth = 0.5f * Data().board.keyBoxSize.x * front.boxModel->GetLossyScale().x;
    const float right =
        camera.WorldToScreenPoint(front.boxModel->GetPosition() + glm::vec3(halfWidth, 0, 0)).x;
    const float handLeft = static_cast<platform::RectTransform&>(hand->transform()).WorldRect().min().x;
    EXPECT_GT(handLeft + 60 * hand->transform().GetLossyScale().x, right) << "the hand reaches over the key";
    EXPECT_LT(p.x - right, 3 * (right - centre.x)) << "the hand is far from the key";
    EXPECT_LT(std::abs(p.y - centre.y), right - centre.x);
    // Taps elsewhere, on a button too, leave it where it is; its picture presses with the finger.
    for (const char* button : {"SoundsButton", "SettingsButton"}) {
        auto* rect = dynamic_cast<platform::RectTransform*>(&runtime->scene().Find(button)->transform());
        ASSERT_NE(rect, nullptr);
        platform::Input::FeedPointerDown(rect->WorldRect().center());
        Tick();
        EXPECT_EQ(hand->transform().GetPosition(), p) << button;
        EXPECT_TRUE(hand->handSpriteRenderers[0]->enabled());
        platform::Input::FeedPointerUp(rect->WorldRect().center());
        Tick();
        if (platform::GameObject* settings = runtime->scene().Find("SettingsPanel"))
            settings->SetActive(false);
    }
    PlayerPrefs::SetInt("Sounds", 1);

    // The upgrade screen puts it away with the first hint.
    OpenPanel();
    EXPECT_FALSE(hand->gameObject().activeInHierarchy());
    EXPECT_FALSE(Game().tutorial1->activeInHierarchy());

    PlayerPrefs::SetInt("Tutorial", 1);
    Game().LoadLevel(false);
    Tick(2);
    EXPECT_FALSE(FindAny<Hand>()->gameObject().activeInHierarchy());
}

TEST_F(InterfaceSceneTest, DumpShowsTheUpgradePanelAndTheTools) {
    // Enough for the first row and not for the first column.
    const int32_t rowPrice = Data().rowLevelPrices->PriceOf(1);
    const int32_t columnPrice = Data().columnLevelPrices->PriceOf(1);
    ASSERT_LT(rowPrice, columnPrice) << "the case needs a row cheaper than a column";
    PlayerPrefs::SetInt("Currency", rowPrice);
    Load();
    OpenPanel();
    nlohmann::json dump;
    Project::Scenes::DumpPanels(dump);
    const nlohmann::json& rows = dump["upgradePanel"]["rows"];
    EXPECT_TRUE(dump["upgradePanel"]["active"].get<bool>());
    EXPECT_EQ(rows["level"], "Lvl.1");
    EXPECT_EQ(rows["price"], "$ " + std::to_string(rowPrice));
    EXPECT_TRUE(rows["badge"].get<bool>());
    EXPECT_FALSE(rows["cantUpgradeBackground"].get<bool>());
    EXPECT_TRUE(dump["upgradePanel"]["columns"]["cantUpgradeBackground"].get<bool>());
    EXPECT_FALSE(dump["debugPanel"]["active"].get<bool>());
    EXPECT_EQ(dump["debugPanel"]["gizmos"], "Off");
    EXPECT_FALSE(dump["overlay"]["enabled"].get<bool>());
    EXPECT_EQ(dump["overlay"]["rows"], 7);
    EXPECT_TRUE(dump["hand"]["active"].is_boolean());
}

} // namespace
} // namespace reward_test
