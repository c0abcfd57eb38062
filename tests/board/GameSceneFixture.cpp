#include "tests/board/GameSceneFixture.h"

#include "Project/Scenes/GameScene.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Publisher/Pallix.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>

namespace board_test {

namespace {
const DesignerData* sceneData = nullptr;
void BuildFromTestData(platform::Scene& scene) {
    Project::Scenes::BuildGameScene(scene, *sceneData);
}
} // namespace

void SetPlaces(DesignerData::Ring& ring, int count) {
    ring.placeCount = count;
    ring.places.clear();
    const float step = 360.0f / static_cast<float>(count);
    for (int i = 1; i <= count; ++i)
        ring.places.push_back({i, glm::vec3(0, step * static_cast<float>(i) - step * 0.5f, 0)});
}

void SetBands(DesignerData::LevelLayout& layout, const std::vector<std::pair<int, int>>& bands) {
    for (size_t i = 0; i < bands.size() && i < layout.rings.size(); ++i) {
        layout.rings[i].minLevel = bands[i].first;
        layout.rings[i].maxLevel = bands[i].second;
    }
}

void GameSceneTest::SetUp() {
    data_ = DesignerData::LoadGameData();
    ASSERT_TRUE(data_.Valid()) << data_.problems.front();
    runtime = std::make_unique<platform::Runtime>(7);
    platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
    platform::Haptics::SetBackend(&haptics);
    platform::Haptics::SetEnabled(true);
    platform::AudioListener::SetBackend(&audio);
    platform::Application::persistentDataPath.clear();
    Project::Scripts::Managers::SfxManager::ClearHistory();
    Pallix::ResetForTests();
}

void GameSceneTest::TearDown() {
    runtime.reset();
    platform::Haptics::SetBackend(nullptr);
    platform::AudioListener::SetBackend(nullptr);
    sceneData = nullptr;
}

void GameSceneTest::Load() {
    sceneData = &data_;
    platform::SceneManager::RegisterScene(0, "Game", BuildFromTestData);
    platform::SceneManager::LoadNow(0);
}

void GameSceneTest::Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
        runtime->Tick(platform::Time::kFixedDelta);
        CheckInvariants();
    }
}

void GameSceneTest::TickSeconds(float seconds) {
    Tick(static_cast<int>(std::ceil(seconds / platform::Time::kFixedDelta)));
}

GameManager& GameSceneTest::Game() {
    return *platform::FindObjectOfType<GameManager>();
}
PlayerGrid& GameSceneTest::Grid() {
    return *platform::FindObjectOfType<PlayerGrid>();
}
Level& GameSceneTest::LevelInPlay() {
    return *Game().currentLevel;
}
Circle& GameSceneTest::Ring(size_t index) {
    return *LevelInPlay().circles.at(index);
}
Column& GameSceneTest::ColumnAt(size_t index) {
    return *Grid().columns.at(index);
}
Item* GameSceneTest::Front(size_t column) {
    Column& c = ColumnAt(column);
    return c.mySlots.empty() ? nullptr : c.mySlots[0]->myItem.Get();
}

std::vector<Item*> GameSceneTest::AllKeys() {
    std::vector<Item*> keys;
    for (const auto& object : runtime->scene().Objects()) {
        if (object->IsDestroyed()) continue;
        Item* key = object->GetComponent<Item>();
        if (!key) continue;
        bool isTemplate = false;
        for (const platform::Transform* t = &object->transform(); t; t = t->GetParent())
            if (t->GetParent() == nullptr && t->gameObject().name() == "Templates") isTemplate = true;
        if (!isTemplate) keys.push_back(key);
    }
    return keys;
}

int GameSceneTest::CountSfx(int number) const {
    const auto& played = Project::Scripts::Managers::SfxManager::History();
    return static_cast<int>(
        std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.number == number; }));
}

int GameSceneTest::CountHaptics(platform::HapticType type) const {
    return static_cast<int>(std::count(haptics.played.begin(), haptics.played.end(), type));
}

std::vector<int> GameSceneTest::RingLevels(const Circle& ring) const {
    std::vector<int> levels;
    for (const auto& key : ring.currentItems)
        levels.push_back(key ? key->currentLevel : -1);
    return levels;
}

void GameSceneTest::SaveRing(int index, const std::vector<int32_t>& levels, const std::vector<bool>& forward,
                             std::optional<bool> insertToLeft) {
    const std::string prefix = "Circle" + std::to_string(index);
    platform::PlayerPrefs::SetIntArray(prefix + "Values", levels);
    std::unique_ptr<bool[]> flags(new bool[forward.size() + 1]());
    for (size_t k = 0; k < forward.size(); ++k)
        flags[k] = forward[k];
    platform::PlayerPrefs::SetBoolArray(prefix + "ValuesForward",
                                        std::span<const bool>(flags.get(), forward.size()));
    if (insertToLeft) platform::PlayerPrefs::SetBool(prefix + "LastValue", *insertToLeft);
}

void GameSceneTest::CheckInvariants() {
    if (invariantFailed) return; // one report per test is enough
    GameManager* game = platform::FindObjectOfType<GameManager>();
    PlayerGrid* grid = platform::FindObjectOfType<PlayerGrid>();
    if (!game || !grid) return;
    const int frame = platform::Time::frameCount;

    std::vector<Circle*> rings;
    runtime->scene().FindObjectsOfType(rings);
    std::map<const Item*, int> places;
    for (Circle* ring : rings) {
        if (ring->currentItems.empty()) continue; // not started (hidden)
        if (ring->currentItems.size() != ring->spawningPositions.size()) {
            invariantFailed = true;
            ADD_FAILURE() << "frame " << frame << ": " << ring->name() << " has " << ring->currentItems.size()
                          << " entries for " << ring->spawningPositions.size() << " places";
            return;
        }
        for (size_t k = 0; k < ring->currentItems.size(); ++k) {
            if (ring->currentItems[k].Get() != ring->spawningPositions[k].currentItem.Get()) {
                invariantFailed = true;
                ADD_FAILURE() << "frame " << frame << ": " << ring->name() << " place " << k
                              << ": the order and the place name different keys";
                return;
            }
            if (const Item* key = ring->currentItems[k].Get()) ++places[key];
        }
    }
    std::map<const Item*, int> slots;
    for (const auto& column : grid->columns)
        for (const auto& slot : column->mySlots)
            if (slot->myItem) ++slots[slot->myItem.Get()];
    std::map<const Item*, int> pool;
    for (const auto& key : grid->inActiveItems)
        if (key) ++pool[key.Get()];

    const bool over = game->gameState == GameState::Succeed || game->gameState == GameState::Stuck;
    for (Item* key : AllKeys()) {
        const int where = places[key] + slots[key] + pool[key];
        bool ok = where == 1;
        if (where == 0) {
            // A journey: squeezing or travelling (box or root tweened), or merged away and turning.
            const bool moving = (key->boxModel && platform::Tweens::IsTweening(key->boxModel.Get())) ||
                                platform::Tweens::IsTweening(&key->transform());
            ok = moving || over;
        }
        if (!ok) {
            invariantFailed = true;
            ADD_FAILURE() << "frame " << frame << ": key " << key->name() << " is in " << where
                          << " places (ring " << places[key] << ", slot " << slots[key] << ", pool "
                          << pool[key] << ")";
            return;
        }
    }
}

} // namespace board_test
