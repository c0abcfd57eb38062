#include "Project/Scripts/Managers/GameManager.h"

#include "Project/Scripts/Analytics.h"
#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/InputManager.h"
#include "Project/Scripts/Managers/Saturating.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "Project/Scripts/Managers/Settings.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Project::Scripts::Managers {

namespace BoardRules = Core::BoardRules;
using Core::Circle;
using Core::Item;
using Core::Level;
using Core::PlayerGrid;
using Extensions::TransformExtensions::SafeHide;
using Extensions::TransformExtensions::SafeShow;
using platform::PlayerPrefs;
using platform::Ref;
namespace Tweens = platform::Tweens;

namespace {

int32_t SavedLevel() {
    return StoredProgress::Level();
}

// Shows or hides the object of a referenced component whose class this file does not need.
void SetComponentObjectActive(const platform::RefBase& ref, bool active) {
    if (auto* component = dynamic_cast<platform::Component*>(ref.ResolveBase()))
        active ? SafeShow(component) : SafeHide(component);
}

UIManager* Interface() {
    return UIManager::Instance();
}

} // namespace

// Creation --------------------------------------------------------------------------------------

void GameManager::Awake() {
    // Clamped to what the designer data allows: a hand-edited store cannot grow the board
    // without bound or empty it.
    const TutorialStep tutorial = StoredProgress::Tutorial();
    const int32_t itemUpgrade = StoredProgress::ItemUpgrade(maxItemUpgrade);
    const int32_t columnLevel = StoredProgress::ColumnLevel();
    const int32_t rowLevel = StoredProgress::RowLevel();

    defaultMinItemLevel = SaturatingAdd(defaultMinItemLevel, itemUpgrade);
    defaultMaxItemLevel = SaturatingAdd(defaultMaxItemLevel, itemUpgrade);
    defaultRowCount = SaturatingAdd(defaultRowCount, rowLevel - 1);
    defaultColumnCount = SaturatingAdd(defaultColumnCount, columnLevel - 1);

    if (platform::SkinnedMeshRenderer* platformMesh = platformRenderer.Get()) {
        platformMesh->SetBlendShapeWeight(0, static_cast<float>(columnLevel - 2) * 30.0f + 5.0f);
        platformMesh->SetBlendShapeWeight(1, static_cast<float>(rowLevel - 1) * 30.0f + 5.0f);
        Tweens::LocalMoveY(platformMesh->transform(), static_cast<float>(rowLevel) * -0.125f, 0);
    }

    gameState = GameState::Started;
    platform::Application::targetFrameRate = Settings::FrameRate();
    currency = SaveKeys::Get(SaveKeys::kCurrency);
    Tweens::SetCapacity(500, 100);
    Scripts::Analytics::Instance()->SendLevelStart(SaturatingAdd(StoredProgress::Level(), 1));

    Level* level = currentLevel.Get();
    const std::vector<Ref<Circle>> rings = level ? level->circles : std::vector<Ref<Circle>>{};
    PlayerGrid& grid = *PlayerGrid::Instance();
    if (!rings.empty() && rings[0] && rings[0]->maxLevel < defaultMinItemLevel) {
        RunIntro(rings);
    } else {
        if (!rings.empty() && rings.back()) Extensions::TransformExtensions::Hide(rings.back()->gameObject());
        if (tutorial != TutorialStep::None) {
            grid.StartSpawn(false);
        } else {
            SafeShow(tutorial1.Get());
            grid.StartSpawnTutorial();
        }
    }
    if (level) level->SetIndicatorsToCircles();
    gameState = GameState::Playing;

    UIManager& ui = *Interface();
    SafeShow(ui.GamePanel.Get());
    SafeHide(ui.SucceedPanel.Get());
}

void GameManager::RunIntro(const std::vector<Ref<Circle>>& rings) {
    // The bought key level has outgrown the first ring: it leaves, the others move up.
    currentLevel->circles.erase(currentLevel->circles.begin());
    PlayerGrid::Instance()->StartSpawn(false);

    // A layout with fewer than four rings animates the rings it has.
    auto mesh = [&](size_t k) -> platform::Transform* {
        return k < rings.size() && rings[k] ? rings[k]->meshTransform.Get() : nullptr;
    };
    const float scales[] = {1.0f, 0.66f, 0.33f};
    // Reduced motion: no zoom. The rings take their new sizes and the first one goes at once; no
    // rule waits for the intro (the first ring has left the level's rings already).
    if (Settings::ReducedMotion()) {
        for (size_t k = 1; k <= 3; ++k)
            if (platform::Transform* t = mesh(k)) t->SetLocalScale(glm::vec3(scales[k - 1]));
        if (!rings.empty() && rings[0]) Extensions::TransformExtensions::Hide(rings[0]->gameObject());
        return;
    }
    platform::Sequence intro = Tweens::NewSequence();
    if (platform::Transform* first = mesh(0)) {
        const platform::Camera* camera = platform::Camera::main();
        const glm::vec3 target = camera ? camera->transform().GetPosition() : first->GetPosition();
        intro.Join(Tweens::Move(*first, target, 0.75f));
    }
    for (size_t k = 1; k <= 3; ++k)
        if (platform::Transform* t = mesh(k))
            intro.Join(Tweens::Scale(*t, glm::vec3(scales[k - 1]), 0.75f).SetEase(platform::Ease::OutBounce));
    intro.SetEase(platform::Ease::Linear);
    intro.SetDelay(0.5f);
    intro.OnComplete([first = rings.empty() ? Ref<Circle>() : rings[0]] {
        if (Circle* ring = first.Get()) Extensions::TransformExtensions::Hide(ring->gameObject());
    });
}

// First frame: the saved board, or a fresh one ------------------------------------------------

void GameManager::Start() {
    StartCoroutine(RestoreRoutine());
}

platform::Routine GameManager::RestoreRoutine() {
    restoring_ = true;
    co_await platform::NextFrame{};
    Level* level = currentLevel.Get();
    if (!level) {
        restoring_ = false;
        co_return;
    }
    bool anySaved = false;
    for (size_t i = 0; i < level->circles.size(); ++i)
        anySaved = anySaved || SaveKeys::Has(SaveKeys::Ring(i).values);
    if (!anySaved) SeedFreshLevel();

    // Keys restored outside their ring's band: a kill between a merge (which saves) and the
    // promoted key's journey leaves one, and so may a store edited by hand. They go on once every
    // ring is back, so that the ring that takes them has its own keys first.
    std::vector<Ref<Item>> strays;
    for (size_t i = 0; i < level->circles.size(); ++i) {
        Circle* ring = level->circles[i].Get();
        if (!ring) continue;
        ring->insertToLeft = SaveKeys::Get(SaveKeys::Ring(i).last);
        ring->IsNextItemForwarded();
        if (!SaveKeys::Has(SaveKeys::Ring(i).values)) continue;
        RestoreRing(*ring, static_cast<int>(i));
        for (const Ref<Item>& key : ring->currentItems)
            if (key && !BoardRules::Holds(ring->LevelBand(), key->currentLevel)) strays.push_back(key);
        ring->ResortOnBeginning();
        co_await platform::NextFrame{};
        level = currentLevel.Get();
        if (!level) break;
    }
    restoring_ = false;

    // One at a time, by the promotion's own path: each chooses its ring when the one before it
    // has taken its place, so two never count on the same free place.
    for (const Ref<Item>& stray : strays) {
        Item* key = stray.Get();
        const Ref<Circle> from = key ? key->myCircle : Ref<Circle>();
        if (!key || !from || from->PlaceOf(*key) < 0) continue; // merged away meanwhile
        // An ended level keeps no rings.
        if (gameState == GameState::Stuck || gameState == GameState::Succeed) break;
        level = currentLevel.Get();
        if (!level) break;
        const Circle* target = Circle::FirstTaking(level->circles, key->currentLevel);
        const std::string what = "Restored key " + std::to_string(key->currentLevel) + " on " + from->name() +
                                 " is outside its band (" + std::to_string(from->minLevel) + " to " +
                                 std::to_string(from->maxLevel) + ")";
        if (!target) {
            platform::Debug::LogWarning(what + " and no ring of its band has a free place; dropped");
            from->RemoveItem(*key);
            PlayerGrid::Instance()->PoolItem(*key);
            continue;
        }
        platform::Debug::LogWarning(what + "; it goes on to " + target->name());
        key->InsertItem(true);
        // The journey begins when the squeeze ends: the key then leaves its place here.
        while (stray && from && from->PlaceOf(*stray) >= 0)
            co_await platform::NextFrame{};
    }
}

void GameManager::SeedFreshLevel() {
    Level& level = *currentLevel;
    for (size_t i : {size_t{1}, size_t{2}}) {
        if (i >= level.circles.size() || !level.circles[i]) continue;
        Circle& ring = *level.circles[i];
        Item& key = GenerateNewItem(&ring.transform());
        key.currentLevel = ring.minLevel;
        if (key.levelText) key.levelText->SetText(std::to_string(ring.minLevel));
        key.InsertItemInstant(ring, false);
    }
}

void GameManager::RestoreRing(Circle& ring, int index) {
    const SaveKeys::RingKeys& keys = SaveKeys::Ring(static_cast<size_t>(index));
    const std::vector<int32_t> savedLevels = SaveKeys::Get(keys.values);
    const std::vector<bool> forward = SaveKeys::Get(keys.forward);
    // A store edited by hand may hold arrays of other lengths: restore the places that every
    // array and the ring itself have, and invent nothing for the others.
    const size_t fits = std::min(
        {savedLevels.size(), forward.size(), ring.currentItems.size(), ring.spawningPositions.size()});
    const Level* level = currentLevel.Get();
    const auto someRingTakes = [&](int32_t keyLevel) {
        return level && Circle::FirstHolding(level->circles, keyLevel) != nullptr;
    };
    for (size_t p = 0; p < fits; ++p) {
        const int32_t saved = savedLevels[p];
        if (saved == -1) continue;
        // A level no ring takes could never leave the board: it is not put back. (One of another
        // ring's band is, and the restore routine sends it on.)
        if (!someRingTakes(saved)) {
            platform::Debug::LogWarning("Restored key " + std::to_string(saved) + " at place " +
                                        std::to_string(p) + " of " + ring.name() +
                                        " fits no ring of the level; dropped");
            continue;
        }
        Item& key = GenerateNewItem(&ring.transform());
        key.gameObject().SetName(std::to_string(saved));
        key.currentLevel = saved;
        if (key.levelText) key.levelText->SetText(std::to_string(saved));
        key.isForward = forward[p];
        key.InsertItemInstant(ring, true);
        ring.currentItems[p] = key;
        ring.spawningPositions[p].currentItem = key;
    }
}

// Developer keys ---------------------------------------------------------------------------------

void GameManager::Update() {
    // A player's game has no developer keys: R, P, W, F, N, B and M are nothing there.
    if (platform::Application::developerMode) DeveloperKeys();
}

void GameManager::DeveloperKeys() {
    using platform::Input;
    using platform::KeyCode;
    if (Input::GetKeyDown(KeyCode::R)) LoadLevel(false);
    if (Input::GetKeyDown(KeyCode::P)) {
        UpdateCurrency(100, 0.9f);
        SetComponentObjectActive(Interface()->prestigePanel, true);
    }
    if (Input::GetKeyDown(KeyCode::W)) Success();
    if (Input::GetKeyDown(KeyCode::F)) Failed();
    if (Input::GetKeyDown(KeyCode::N)) {
        SaveKeys::Set(SaveKeys::kLevel, SaturatingAdd(SavedLevel(), 1));
        SaveKeys::Set(SaveKeys::kPlayedLevelCount,
                      SaturatingAdd(SaveKeys::Get(SaveKeys::kPlayedLevelCount), 1));
        LoadLevel(false);
    }
    if (Input::GetKeyDown(KeyCode::B)) {
        SaveKeys::Set(SaveKeys::kLevel, std::max(SaturatingAdd(SavedLevel(), -1), 0));
        SaveKeys::Set(SaveKeys::kPlayedLevelCount,
                      SaturatingAdd(SaveKeys::Get(SaveKeys::kPlayedLevelCount), -1));
        LoadLevel(false);
    }
    if (Input::GetKeyDown(KeyCode::M)) UpdateCurrency(100, 0.9f);
}

// Level end and scene loading --------------------------------------------------------------------

void GameManager::LoadLevel(bool resetData) {
    if (resetData) DeleteSaveData();
    Tweens::KillAll(true);
    platform::SceneManager::LoadScene(platform::SceneManager::GetActiveSceneBuildIndex());
}

Item& GameManager::GenerateNewItem(platform::Transform* parent, std::optional<glm::vec3> pos) {
    const Item& prefab = *itemPrefab;
    return platform::Scene::Current().Instantiate(prefab, parent, pos.value_or(glm::vec3(0)),
                                                  prefab.transform().GetRotation());
}

void GameManager::Success() {
    if (gameState == GameState::Succeed) return;
    DeleteSaveData();
    gameState = GameState::Succeed;
    platform::Haptics::Play(platform::HapticType::Success);
    Interface()->Succeed(CalculatePossibleIncome());
    InputManager::Instance()->RemoveAllListeners();
}

void GameManager::Failed() {
    if (gameState == GameState::Failed) return;
    Scripts::Analytics::Instance()->SendLevelComplete(SaturatingAdd(SavedLevel(), 1));
    gameState = GameState::Failed;
    platform::Haptics::Play(platform::HapticType::Failure);
    SafeHide(Interface()->GamePanel.Get());
}

void GameManager::RetryWithCoin() {
    if (gameState != GameState::Failed) return;
    gameState = GameState::Playing;
    UIManager& ui = *Interface();
    SafeShow(ui.GamePanel.Get());
    SafeHide(ui.SucceedPanel.Get());
    Scripts::Analytics::Instance()->SendLevelComplete(SaturatingAdd(SavedLevel(), 1));
    UpdateCurrency(-100, 0.9f);
}

void GameManager::OnLevelCompleteButtonClick() {
    AdvanceLevelCounters();
    ReportCompletedLevel();
}

void GameManager::AdvanceLevelCounters() {
    PlayerPrefs::Batch batch; // both counters, or neither
    SaveKeys::Set(SaveKeys::kPlayedLevelCount, SaturatingAdd(SaveKeys::Get(SaveKeys::kPlayedLevelCount), 1));
    SaveKeys::Set(SaveKeys::kLevel, SaturatingAdd(SavedLevel(), 1));
}

void GameManager::ReportCompletedLevel() {
    // The counters are advanced already: the completed level, counting from 1, is the saved one.
    Scripts::Analytics& analytics = *Scripts::Analytics::Instance();
    analytics.SendLevelComplete(SavedLevel());
    analytics.LevelDataOnPlayedLevel(SaturatingAdd(SavedLevel(), 1), defaultRowCount, defaultColumnCount,
                                     defaultMinItemLevel, currency);
}

void GameManager::UpdateCurrency(int32_t value, float time) {
    const int32_t before = currency;
    currency = SaturatingAdd(currency, value);
    SaveKeys::Set(SaveKeys::kCurrency, SaturatingAdd(currency, rewardToCount_));
    // The counter runs from the balance before the change by the change actually made.
    Interface()->VisualiseMoney(before, currency - before, time);
}

// Application notifications ----------------------------------------------------------------------

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveData();
}

void GameManager::OnApplicationQuit() {
    Tweens::KillAll(true);
    SaveData();
}

const char* GameManager::GameStateName(GameState state) {
    switch (state) {
    case GameState::Started:
        return "Started";
    case GameState::Playing:
        return "Playing";
    case GameState::Failed:
        return "Failed";
    case GameState::Stuck:
        return "Stuck";
    case GameState::Succeed:
        return "Succeed";
    }
    return "Unknown";
}

} // namespace Project::Scripts::Managers
