// GameManager: the worth of a won level and its collection.
//
//   CalculatePossibleIncome        the price of every key on the rings; a key above the highest
//                                  level a merge made in this level pays nothing
//   PrestigeStart                  pays the ring keys one by one (0.1 s apart), hides the board,
//                                  opens the upgrade panel and advances the level counters; once
//                                  per level: a second call (a double tap) pays nothing more
//   PlatformBlendOnPrestigePanel   tweens one platform blend shape to the bought level over 1 s
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <limits>

namespace Project::Scripts::Managers {

using Core::Circle;
using Core::Item;
using platform::PlayerPrefs;
using platform::Ref;

int32_t GameManager::PriceOfKey(const Item& key) const {
    if (key.currentLevel > reachedMaxValueAtCurrentLevel || !prizePerItemLevel) return 0;
    return prizePerItemLevel->PriceOf(key.currentLevel);
}

int32_t GameManager::CalculatePossibleIncome() {
    int64_t sum = 0;
    if (const Core::Level* level = currentLevel.Get())
        for (const Ref<Circle>& ring : level->circles)
            if (ring)
                for (const auto& place : ring->spawningPositions)
                    if (const Item* key = place.currentItem.Get()) sum += PriceOfKey(*key);
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void GameManager::PrestigeStart() {
    // The keys stay on their places while they are paid, so a second collection would pay them
    // again and advance the level counters twice. A scene load makes a new manager (a new id).
    static platform::ObjectId collected;
    if (collected == GetInstanceId()) return;
    collected = GetInstanceId();
    std::vector<Ref<Item>> keys;
    if (const Core::Level* level = currentLevel.Get())
        for (const Ref<Circle>& ring : level->circles)
            if (ring)
                for (const auto& place : ring->spawningPositions)
                    if (place.currentItem) keys.push_back(place.currentItem);
    StartCoroutine(RewardRoutine(std::move(keys)));
}

platform::Routine GameManager::RewardRoutine(std::vector<Ref<Item>> keys) {
    using Extensions::TransformExtensions::Hide;
    if (PlayerPrefs::GetInt("Tutorial", 0) == 1) {
        PlayerPrefs::SetInt("Tutorial", 2);
        Extensions::TransformExtensions::SafeHide(tutorial2.Get());
    }
    Core::PlayerGrid& grid = *Core::PlayerGrid::Instance();
    for (const Ref<Item>& ref : keys) {
        Item* key = ref.Get();
        if (!key) continue;
        if (key->currentLevel > reachedMaxValueAtCurrentLevel) platform::Debug::Log(key->name());
        UpdateCurrency(PriceOfKey(*key), 0.9f);
        Hide(key->gameObject());
        if (key->boxModel)
            FeedbackController::Instance()->PlayPrestigeParticlesOnPosition(key->boxModel->GetPosition());
        std::erase_if(grid.activeItems, [&](const Ref<Item>& k) { return k.Get() == key; });
        co_await platform::WaitForSeconds{0.1f};
        SfxManager::Instance()->PlaySfx(3, true, false);
    }
    for (size_t i = 0; i < grid.activeItems.size(); ++i) {
        if (Item* key = grid.activeItems[i].Get()) {
            Hide(key->gameObject());
            if (key->boxModel)
                FeedbackController::Instance()->PlayPrestigeParticlesOnPosition(key->boxModel->GetPosition());
        }
        co_await platform::NextFrame{};
    }
    UIManager& ui = *UIManager::Instance();
    Extensions::TransformExtensions::SafeHide(ui.SucceedPanel.Get());
    Extensions::TransformExtensions::SafeShow(ui.prestigePanel.Get());
    OnLevelCompleteButtonClick();
}

void GameManager::PlatformBlendOnPrestigePanel(int idx) {
    platform::SkinnedMeshRenderer* platformMesh = platformRenderer.Get();
    if (!platformMesh) return;
    const int32_t columnLevel = PlayerPrefs::GetInt("ColumnLevel", 1);
    const int32_t rowLevel = PlayerPrefs::GetInt("RowLevel", 1);
    const int shape = idx == 0 ? 0 : 1;
    const float target = shape == 0 ? static_cast<float>(columnLevel - 2) * 30.0f + 5.0f
                                    : static_cast<float>(rowLevel - 1) * 30.0f + 5.0f;
    platform::Tweens::ToFloat(
        platformMesh->GetBlendShapeWeight(shape), target, 1.0f,
        [renderer = Ref<platform::SkinnedMeshRenderer>(platformMesh), shape](float weight) {
            if (auto* r = renderer.Get()) r->SetBlendShapeWeight(shape, weight);
        });
}

} // namespace Project::Scripts::Managers
