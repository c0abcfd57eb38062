// GameManager: the worth of a won level and its collection.
//
//   CalculatePossibleIncome        the price of every key on the rings; a key above the highest
//                                  level a merge made in this level pays nothing
//   PrestigeStart                  stores the whole reward with the level advance in one commit,
//                                  then pays the ring keys out one by one (0.1 s apart), hides the
//                                  board, opens the upgrade panel and reports the level; once per
//                                  level: a second call (a double tap) pays nothing more
//   PlatformBlendOnPrestigePanel   tweens one platform blend shape to the bought level over 1 s
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/Saturating.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>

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
    int32_t sum = 0;
    if (const Core::Level* level = currentLevel.Get())
        for (const Ref<Circle>& ring : level->circles)
            if (ring)
                for (const auto& place : ring->spawningPositions)
                    if (const Item* key = place.currentItem.Get()) sum = SaturatingAdd(sum, PriceOfKey(*key));
    return sum;
}

void GameManager::PrestigeStart() {
    // The keys stay on their places while they are paid, so a second collection would pay them
    // again and advance the level counters twice. A scene load makes a new manager (a new id).
    static platform::ObjectId collected;
    if (collected == GetInstanceId()) return;
    collected = GetInstanceId();
    std::vector<Payment> payments;
    int32_t reward = 0;
    if (const Core::Level* level = currentLevel.Get())
        for (const Ref<Circle>& ring : level->circles)
            if (ring)
                for (const auto& place : ring->spawningPositions)
                    if (const Item* key = place.currentItem.Get()) {
                        payments.push_back({place.currentItem, PriceOfKey(*key)});
                        reward = SaturatingAdd(reward, payments.back().price);
                    }
    {
        // The reward and the level it pays for are one commit, made before the first payment is
        // shown: a kill or quit at any later frame finds the level advanced and the reward paid
        // in full, and one before it finds neither. The counter then counts the reward out key by
        // key as before; only the store is ahead of it.
        PlayerPrefs::Batch batch;
        if (SaveKeys::Get(SaveKeys::kTutorial) == TutorialStep::Merged) {
            SaveKeys::Set(SaveKeys::kTutorial, TutorialStep::RewardCollected);
            Extensions::TransformExtensions::SafeHide(tutorial2.Get());
        }
        AdvanceLevelCounters();
        rewardToCount_ = reward;
        SaveKeys::Set(SaveKeys::kCurrency, SaturatingAdd(currency, rewardToCount_));
    }
    StartCoroutine(RewardRoutine(std::move(payments)));
}

platform::Routine GameManager::RewardRoutine(std::vector<Payment> payments) {
    using Extensions::TransformExtensions::Hide;
    Core::PlayerGrid& grid = *Core::PlayerGrid::Instance();
    for (const Payment& payment : payments) {
        Item* key = payment.key.Get();
        if (!key) continue;
        if (key->currentLevel > reachedMaxValueAtCurrentLevel) platform::Debug::Log(key->name());
        rewardToCount_ = std::max(rewardToCount_ - payment.price, 0);
        UpdateCurrency(payment.price, 0.9f);
        Hide(key->gameObject());
        if (key->boxModel)
            FeedbackController::Instance()->PlayPrestigeParticlesOnPosition(key->boxModel->GetPosition());
        std::erase_if(grid.activeItems, [&](const Ref<Item>& k) { return k.Get() == key; });
        co_await platform::WaitForSeconds{0.1f};
        SfxManager::Instance()->PlaySfx(3, true, false);
    }
    rewardToCount_ = 0;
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
    ReportCompletedLevel();
}

void GameManager::PlatformBlendOnPrestigePanel(int idx) {
    platform::SkinnedMeshRenderer* platformMesh = platformRenderer.Get();
    if (!platformMesh) return;
    const int32_t columnLevel = SaveKeys::Get(SaveKeys::kColumnLevel);
    const int32_t rowLevel = SaveKeys::Get(SaveKeys::kRowLevel);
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
