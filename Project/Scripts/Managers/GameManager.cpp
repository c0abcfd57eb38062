#include "Project/Scripts/Managers/GameManager.h"

#include "Project/Scripts/Analytics.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/InputManager.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/core/Application.h"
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

// Money and counters are 32-bit; sums beyond the range stop at its ends instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t SavedLevel() {
    return PlayerPrefs::GetInt("Level", 0);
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
    const int32_t tutorial = PlayerPrefs::GetInt("Tutorial", 0);
    const int32_t itemUpgrade = PlayerPrefs::GetInt("PersistItemUpgrade", 0);
    const int32_t columnLevel = PlayerPrefs::GetInt("ColumnLevel", 1);
    const int32_t rowLevel = PlayerPrefs::GetInt("RowLevel", 1);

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
    platform::Application::targetFrameRate = 60;
    currency = PlayerPrefs::GetInt("Currency", 0);
    Tweens::SetCapacity(500, 100);
    Scripts::Analytics::Instance()->SendLevelStart(SaturatingAdd(SavedLevel(), 1));

    Level* level = currentLevel.Get();
    const std::vector<Ref<Circle>> rings = level ? level->circles : std::vector<Ref<Circle>>{};
    PlayerGrid& grid = *PlayerGrid::Instance();
    if (!rings.empty() && rings[0] && rings[0]->maxLevel < defaultMinItemLevel) {
        RunIntro(rings);
    } else {
        if (!rings.empty() && rings.back()) Extensions::TransformExtensions::Hide(rings.back()->gameObject());
        if (tutorial != 0) {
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
    platform::Sequence intro = Tweens::NewSequence();
    if (platform::Transform* first = mesh(0)) {
        const platform::Camera* camera = platform::Camera::main();
        const glm::vec3 target = camera ? camera->transform().GetPosition() : first->GetPosition();
        intro.Join(Tweens::Move(*first, target, 0.75f));
    }
    const float scales[] = {1.0f, 0.66f, 0.33f};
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
        anySaved = anySaved || PlayerPrefs::HasKey(KeysOfRing(i).values);
    if (!anySaved) SeedFreshLevel();

    for (size_t i = 0; i < level->circles.size(); ++i) {
        Circle* ring = level->circles[i].Get();
        if (!ring) continue;
        ring->insertToLeft = PlayerPrefs::GetBool(KeysOfRing(i).last, i == 0);
        ring->IsNextItemForwarded();
        if (!PlayerPrefs::HasKey(KeysOfRing(i).values)) continue;
        RestoreRing(*ring, static_cast<int>(i));
        ring->ResortOnBeginning(false);
        co_await platform::NextFrame{};
        level = currentLevel.Get();
        if (!level) break;
    }
    restoring_ = false;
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
    const RingKeys& keys = KeysOfRing(static_cast<size_t>(index));
    const std::vector<int32_t> savedLevels = PlayerPrefs::GetIntArray(keys.values);
    const std::vector<bool> forward = PlayerPrefs::GetBoolArray(keys.forward);
    // A store edited by hand may hold arrays of other lengths: restore the places that every
    // array and the ring itself have, and invent nothing for the others.
    const size_t fits = std::min(
        {savedLevels.size(), forward.size(), ring.currentItems.size(), ring.spawningPositions.size()});
    for (size_t p = 0; p < fits; ++p) {
        if (savedLevels[p] == -1) continue;
        Item& key = GenerateNewItem(&ring.transform());
        key.gameObject().SetName(std::to_string(savedLevels[p]));
        key.currentLevel = savedLevels[p];
        if (key.levelText) key.levelText->SetText(std::to_string(savedLevels[p]));
        key.isForward = forward[p];
        key.InsertItemInstant(ring, true);
        ring.currentItems[p] = key;
        ring.spawningPositions[p].currentItem = key;
    }
}

// Developer keys ---------------------------------------------------------------------------------

void GameManager::Update() {
    DeveloperKeys();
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
        PlayerPrefs::SetInt("Level", SaturatingAdd(SavedLevel(), 1));
        PlayerPrefs::SetInt("PlayedLevelCount", SaturatingAdd(PlayerPrefs::GetInt("PlayedLevelCount", 0), 1));
        LoadLevel(false);
    }
    if (Input::GetKeyDown(KeyCode::B)) {
        PlayerPrefs::SetInt("Level", std::max(SaturatingAdd(SavedLevel(), -1), 0));
        PlayerPrefs::SetInt("PlayedLevelCount",
                            SaturatingAdd(PlayerPrefs::GetInt("PlayedLevelCount", 0), -1));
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
    Scripts::Analytics& analytics = *Scripts::Analytics::Instance();
    analytics.SendLevelComplete(SaturatingAdd(SavedLevel(), 1));
    PlayerPrefs::SetInt("PlayedLevelCount", SaturatingAdd(PlayerPrefs::GetInt("PlayedLevelCount", 0), 1));
    PlayerPrefs::SetInt("Level", SaturatingAdd(SavedLevel(), 1));
    analytics.LevelDataOnPlayedLevel(SaturatingAdd(SavedLevel(), 1), defaultRowCount, defaultColumnCount,
                                     defaultMinItemLevel, currency);
}

void GameManager::UpdateCurrency(int32_t value, float time) {
    const int32_t before = currency;
    currency = SaturatingAdd(currency, value);
    PlayerPrefs::SetInt("Currency", currency);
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
