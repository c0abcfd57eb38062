#include "tests/reward/RewardSceneFixture.h"

#include "Project/Scenes/GameScene.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Publisher/Pallix.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace reward_test {

namespace {
const DesignerData* sceneData = nullptr;
void BuildFromTestData(platform::Scene& scene) {
    Project::Scenes::BuildGameScene(scene, *sceneData);
}
} // namespace

std::shared_ptr<LevelPriceMatching> Prices(std::map<int32_t, int32_t> pricing) {
    auto table = std::make_shared<LevelPriceMatching>();
    table->Pricing = std::move(pricing);
    return table;
}

void RewardSceneTest::SetUp() {
    data_ = DesignerData::LoadGameData();
    ASSERT_TRUE(data_.Valid()) << data_.problems.front();
    // The cases' rings and saved keys are those of the first layout, whatever level they save.
    data_.levels.resize(1);
    runtime = std::make_unique<platform::Runtime>(11);
    platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
    platform::Haptics::SetBackend(&haptics);
    platform::Haptics::SetEnabled(true);
    platform::AudioListener::SetBackend(&audio);
    platform::Application::persistentDataPath.clear();
    Project::Scripts::Managers::SfxManager::ClearHistory();
    Pallix::ResetForTests();
}

void RewardSceneTest::TearDown() {
    runtime.reset();
    platform::Haptics::SetBackend(nullptr);
    platform::AudioListener::SetBackend(nullptr);
    sceneData = nullptr;
}

void RewardSceneTest::Load() {
    sceneData = &data_;
    platform::SceneManager::RegisterScene(0, "Game", BuildFromTestData);
    platform::SceneManager::LoadNow(0);
    // The restore routine, and the grid's timed building when it runs.
    Tick(2);
    for (int i = 0; i < 600 && Grid().IsBuilding(); ++i)
        Tick();
    Tick(10);
}

void RewardSceneTest::Tick(int frames) {
    for (int i = 0; i < frames; ++i)
        runtime->Tick(platform::Time::kFixedDelta);
}

void RewardSceneTest::TickSeconds(float seconds) {
    Tick(static_cast<int>(std::ceil(seconds / platform::Time::kFixedDelta)));
}

GameManager& RewardSceneTest::Game() {
    return *platform::FindObjectOfType<GameManager>();
}
UIManager& RewardSceneTest::Ui() {
    return *platform::FindObjectOfType<UIManager>();
}
PrestigePanel& RewardSceneTest::Panel() {
    return *Ui().prestigePanel.Get();
}
PlayerGrid& RewardSceneTest::Grid() {
    return *platform::FindObjectOfType<PlayerGrid>();
}
Circle& RewardSceneTest::Ring(size_t index) {
    return *Game().currentLevel->circles.at(index);
}

PrestigePanel& RewardSceneTest::OpenPanel() {
    PrestigePanel& panel = Panel();
    panel.gameObject().SetActive(true);
    Tick();
    return panel;
}

bool RewardSceneTest::Press(const char* name) {
    platform::GameObject* object = runtime->scene().Find(name);
    platform::Button* button = object ? object->GetComponent<platform::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
}

int RewardSceneTest::CountSfx(int number) const {
    const auto& played = Project::Scripts::Managers::SfxManager::History();
    return static_cast<int>(
        std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.number == number; }));
}

int RewardSceneTest::CountHaptics(platform::HapticType type) const {
    return static_cast<int>(std::count(haptics.played.begin(), haptics.played.end(), type));
}

void RewardSceneTest::SaveRing(int index, const std::vector<int32_t>& levels) {
    const std::string prefix = "Circle" + std::to_string(index);
    platform::PlayerPrefs::SetIntArray(prefix + "Values", levels);
    std::unique_ptr<bool[]> forward(new bool[levels.size() + 1]());
    platform::PlayerPrefs::SetBoolArray(prefix + "ValuesForward",
                                        std::span<const bool>(forward.get(), levels.size()));
}

} // namespace reward_test
