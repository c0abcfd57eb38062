#include "tests/reward/RewardSceneFixture.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace reward_test {

std::shared_ptr<LevelPriceMatching> Prices(std::map<int32_t, int32_t> pricing) {
    auto table = std::make_shared<LevelPriceMatching>();
    table->Pricing = std::move(pricing);
    return table;
}

void RewardSceneTest::SetUp() {
    SceneFixture::SetUp();
    // The cases' rings and saved keys are those of the first layout, whatever level they save.
    Data().levels.resize(1);
}

void RewardSceneTest::Load() {
    BuildScene();
    // The restore routine, and the grid's timed building when it runs.
    Tick(2);
    for (int i = 0; i < 600 && Grid().IsBuilding(); ++i)
        Tick();
    Tick(10);
}

UIManager& RewardSceneTest::Ui() {
    return *platform::FindObjectOfType<UIManager>();
}
PrestigePanel& RewardSceneTest::Panel() {
    return *Ui().prestigePanel.Get();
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

} // namespace reward_test
