// The money counter, the reward text and the prestige button of the HUD, on a small panel
// fixture (the level-flow parts that need the game manager are scene tests).
#include "Project/Scripts/Managers/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

using Project::Scripts::Managers::UIManager;

namespace {

platform::GameObject& Element(const char* name, platform::GameObject* parent = nullptr) {
    platform::GameObject& go =
        platform::GameObject::Create(name, std::make_unique<platform::RectTransform>());
    if (parent) go.transform().SetParent(&parent->transform(), false);
    return go;
}

class UIManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        platform::Tweens::KillAll();
    }
    void TearDown() override { platform::Tweens::KillAll(); }

    // The HUD as the scene builds it: creation waits until every field is set.
    UIManager& Build() {
        platform::Scene& scene = platform::Scene::Current();
        scene.BeginBuild();
        gamePanel = &Element("GamePanel");
        succeedPanel = &Element("SucceedPanel");
        money = &Element("MoneyText", gamePanel).AddComponent<platform::Label>();
        platform::GameObject& buttonObject = Element("PrestigeButton", succeedPanel);
        button = &buttonObject.AddComponent<platform::Button>();
        reward = &Element("Text", &buttonObject).AddComponent<platform::Label>();
        reward->text = "0";
        UIManager& ui = platform::GameObject::Create("UIManager").AddComponent<UIManager>();
        ui.GamePanel = gamePanel;
        ui.SucceedPanel = succeedPanel;
        ui.moneyText = money;
        ui.prestigeButtonRewardText = reward;
        ui.prestigeButton = button;
        scene.EndBuild();
        return ui;
    }
    platform::RectTransform& ButtonRect() const {
        return static_cast<platform::RectTransform&>(button->transform());
    }
    float MoneyScale() const { return money->transform().GetLocalScale().x; }
    int MoneyValue() const { return std::stoi(money->text); }
    // Ticks `frames` frames and records the label's value after each.
    std::vector<int> Count(int frames) {
        std::vector<int> values;
        for (int i = 0; i < frames; ++i) {
            runtime.Tick();
            values.push_back(MoneyValue());
        }
        return values;
    }

    platform::Runtime runtime;
    platform::GameObject* gamePanel = nullptr;
    platform::GameObject* succeedPanel = nullptr;
    platform::Label* money = nullptr;
    platform::Label* reward = nullptr;
    platform::Button* button = nullptr;
};

} // namespace

TEST_F(UIManagerTest, CreationShowsTheSavedMoneyAndParksThePrestigeButton) {
    struct Case {
        const char* name;
        bool saved;
        int value;
        const char* shown;
    };
    const Case cases[] = {
        {"nothing saved", false, 0, "0"}, {"saved", true, 4321, "4321"}, {"in debt", true, -60, "-60"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.ResetScene();
        platform::PlayerPrefs::DeleteAll();
        if (c.saved) platform::PlayerPrefs::SetInt("Currency", c.value);
        Build();
        EXPECT_EQ(money->text, c.shown);
        runtime.Tick();
        EXPECT_FLOAT_EQ(ButtonRect().anchoredPosition.x, 100);
    }
}

TEST_F(UIManagerTest, MoneyCountsUpWithOutExpoAndPulses) {
    UIManager& ui = Build();
    money->text = "1000";
    ui.VisualiseMoney(1000, 250, 0.9f);
    EXPECT_EQ(money->text, "1000"); // not written until the count's first update

    const std::vector<int> values = Count(54); // 0.9 s
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1]) << "frame " << i;
    for (int v : values) {
        EXPECT_GE(v, 1000);
        EXPECT_LE(v, 1250);
    }
    // OutExpo: half the way after a tenth of the time, nearly all of it by half the time.
    EXPECT_GE(values[5], 1000 + 125 - 10);
    EXPECT_GE(values[26], 1000 + 240);
    EXPECT_LT(values[2], 1250);
    EXPECT_EQ(values.back(), 1250);

    // The label grew at the start and shrinks back after the count.
    runtime.TickFrames(12);
    EXPECT_NEAR(MoneyScale(), 1.0f, 1e-4f);
}

TEST_F(UIManagerTest, ScalePulseReachesOnePointFiveDuringTheCount) {
    UIManager& ui = Build();
    ui.VisualiseMoney(0, 500, 0.9f);
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        runtime.Tick();
        peak = std::max(peak, MoneyScale());
    }
    EXPECT_NEAR(peak, 1.5f, 1e-3f);
    EXPECT_NEAR(MoneyScale(), 1.5f, 1e-3f); // held until the count completes
}

TEST_F(UIManagerTest, ASecondChangeCutsTheFirstAndCountsFromItsOwnStart) {
    UIManager& ui = Build();
    money->text = "1000";
    ui.VisualiseMoney(1000, 250, 0.9f);
    Count(6);
    ASSERT_LT(MoneyValue(), 1250);

    ui.VisualiseMoney(1250, 100, 0.9f);
    const std::vector<int> values = Count(60);
    for (int v : values) {
        EXPECT_GE(v, 1250); // the first count never writes again
        EXPECT_LE(v, 1350);
    }
    EXPECT_EQ(values.back(), 1350);
    runtime.TickFrames(12);
    EXPECT_NEAR(MoneyScale(), 1.0f, 1e-4f);
}

TEST_F(UIManagerTest, APurchaseCountsDown) {
    UIManager& ui = Build();
    money->text = "1000";
    ui.VisualiseMoney(1000, -300, 0.9f);
    const std::vector<int> values = Count(60);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(values[i], values[i - 1]) << "frame " << i;
    EXPECT_EQ(values.back(), 700);
}

TEST_F(UIManagerTest, SucceedShowsTheWonPanelAndScramblesInTheReward) {
    UIManager& ui = Build();
    ui.Playing();
    EXPECT_TRUE(gamePanel->activeSelf());
    EXPECT_FALSE(succeedPanel->activeSelf());

    ui.Succeed(840); // "Tutorial" is 0: the second hint is not asked for
    EXPECT_FALSE(gamePanel->activeSelf());
    EXPECT_TRUE(succeedPanel->activeSelf());
    runtime.TickFrames(15); // a quarter of a second: still scrambling, digits only
    for (char ch : reward->text)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch))) << reward->text;
    runtime.TickFrames(16);
    EXPECT_EQ(reward->text, "840");

    ui.Failed();
    EXPECT_FALSE(gamePanel->activeSelf());
}

TEST_F(UIManagerTest, ShowPrestigeButtonSlidesInThenWritesTheAmount) {
    UIManager& ui = Build();
    runtime.Tick();
    button->gameObject().SetActive(false);
    ui.ShowPrestigeButton(20);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(ButtonRect().pivot, glm::vec2(1, 0.5f));

    runtime.TickFrames(31); // past 0.5 s: the slide is over, the text has begun
    EXPECT_NEAR(ButtonRect().anchoredPosition.x, 0, 1e-3f);
    EXPECT_NE(reward->text, "20");
    runtime.TickFrames(30); // past 1 s
    EXPECT_EQ(reward->text, "20");
}

TEST_F(UIManagerTest, AmountsAreShownInFullAndTheSuffixListIsComplete) {
    UIManager& ui = Build();
    EXPECT_EQ(ui.ScoreShow(1234567), "1234567");
    EXPECT_EQ(ui.ScoreShow(-5), "-5");
    const auto& names = UIManager::ScoreNames();
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[1], "k");
    EXPECT_EQ(names[4], "T");
    EXPECT_EQ(names[5], "aa");
    EXPECT_EQ(names[30], "az");
    EXPECT_EQ(names[31], "ba");
    EXPECT_EQ(names[56], "bz");
}
