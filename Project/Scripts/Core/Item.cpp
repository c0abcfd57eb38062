#include "Project/Scripts/Core/Item.h"

#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <string>

namespace Project::Scripts::Core {

using Managers::FeedbackController;
using Managers::GameManager;
using platform::Ref;
namespace Tweens = platform::Tweens;

namespace {

Level* LevelInPlay() {
    return GameManager::Instance()->currentLevel.Get();
}

template <class T> const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)]
                                                                  : nullptr;
}

} // namespace

int Item::RingIndex(const Circle* circle) {
    const Level* level = LevelInPlay();
    return circle && level ? level->IndexOf(*circle) : -1;
}

void Item::OnEnable() {
    ColourByLevel();
    if (boxModel) Tweens::PunchScale(*boxModel, glm::vec3(0.5f), 0.5f, 10, 1).SetId("OnEnablePunch");
}

void Item::LateUpdate() {
    if (rotateText && levelText) levelText->transform().SetEulerAngles(glm::vec3(0));
}

void Item::ColourByLevel() {
    const Level* level = LevelInPlay();
    if (!level || !boxRenderer) return;
    for (const auto& [ring, data] : level->CircleDatas)
        if (ring && ring->maxLevel >= currentLevel) {
            boxRenderer->SetSharedMaterial(data.circleMaterial);
            return;
        }
}

void Item::UpdateLevel(int level) {
    currentLevel = level;
    CommonTail();
}

void Item::UpdateLevel(bool addOneLevel) {
    GameManager& game = *GameManager::Instance();
    if (addOneLevel) {
        ++currentLevel;
        if (boxModel)
            Tweens::PunchScale(*boxModel, glm::vec3(0.75f), 0.5f, 2, 1)
                .SetId("PunchItem")
                .OnComplete([self = Ref<Item>(this)] {
                    Item* key = self.Get();
                    if (!key || !key->boxModel) return;
                    const Level* level = LevelInPlay();
                    if (const glm::vec3* scale =
                            level ? At(level->itemScaleFixerList, RingIndex(key->myCircle.Get())) : nullptr)
                        Tweens::Scale(*key->boxModel, *scale, 0.25f);
                });
        game.reachedMaxValueAtCurrentLevel = std::max(game.reachedMaxValueAtCurrentLevel, currentLevel);
    } else {
        // Both ends of the band are possible draws.
        currentLevel = platform::Random::Range(game.defaultMinItemLevel, game.defaultMaxItemLevel + 1);
    }
    CommonTail();
}

void Item::CommonTail() {
    GameManager& game = *GameManager::Instance();
    gameObject().SetName("Item => " + std::to_string(currentLevel));
    if (levelText) levelText->SetText(std::to_string(currentLevel));
    if (Circle* ring = myCircle.Get(); ring && currentLevel > ring->maxLevel) InsertItem(true);
    // New keys reach up to spawnedItemMaxValueDiff below the highest level made.
    if (static_cast<int64_t>(currentLevel) - game.spawnedItemMaxValueDiff >= game.defaultMaxItemLevel)
        game.defaultMaxItemLevel = currentLevel - game.spawnedItemMaxValueDiff;
    ColourByLevel();
}

void Item::InsertItem(bool resort) {
    // The ring is chosen now, before the squeeze, and not again.
    Circle* chosen = nullptr;
    if (const Level* level = LevelInPlay())
        for (const Ref<Circle>& ring : level->circles)
            if (ring && ring->HasPossibleSlots(currentLevel)) {
                chosen = ring.Get();
                break;
            }
    if (!boxModel) return;
    Tweens::PunchScale(*boxModel, glm::vec3(-0.2f), 0.125f, 10, 1)
        .SetId("Merging")
        .OnComplete([self = Ref<Item>(this), ring = Ref<Circle>(chosen), resort] {
            if (Item* key = self.Get()) key->JourneyStep(ring, resort);
        });
}

void Item::JourneyStep(Ref<Circle> chosen, bool resort) {
    GameManager& game = *GameManager::Instance();
    if (resort) {
        if (Circle* current = myCircle.Get()) current->RemoveItem(*this);
        used = false;
    }
    if (used) return;
    used = true;

    Circle* ring = chosen.Get();
    if (!ring) {
        game.gameState = GameManager::GameState::Stuck;
        game.Success();
        return; // the key stays where it is
    }
    Level* level = LevelInPlay();

    if (Circle* current = myCircle.Get(); current && current != ring) {
        myCircle = ring;
        Managers::SfxManager::Instance()->PlaySfx(5, false, false);
        // The first indicator group that is still all off lights up when it belongs to the new ring
        // and this key is the first to reach that ring's band.
        const Level::IndicatorSlots* firstDark = nullptr;
        if (level)
            for (const Level::IndicatorSlots& group : level->indicatorSlotsList) {
                const bool allOff =
                    std::none_of(group.slots->begin(), group.slots->end(),
                                 [](const Ref<platform::GameObject>& o) { return o && o->activeSelf(); });
                if (allOff) {
                    firstDark = &group;
                    break;
                }
            }
        if (firstDark && !firstDark->slots->empty() && ring->minLevel == currentLevel && ring->itemSlots) {
            const Ref<platform::GameObject>& first = firstDark->slots->front();
            if (std::find(ring->itemSlots->begin(), ring->itemSlots->end(), first) != ring->itemSlots->end())
                for (const Ref<platform::GameObject>& o : *firstDark->slots)
                    if (o) Extensions::TransformExtensions::Show(*o);
        }
    } else {
        myCircle = ring;
    }

    transform().SetParent(&ring->transform(), true);
    ring->IsNextItemForwarded();
    if (level && boxRenderer)
        if (const Level::CircleData* data = level->CircleDataOf(*ring))
            boxRenderer->SetSharedMaterial(data->circleMaterial);

    const FeedbackController& feedback = *FeedbackController::Instance();
    const int index = RingIndex(ring);
    if (const float* offset = level ? At(level->circleOffset, index) : nullptr)
        Tweens::LocalMoveZ(*boxModel, *offset, feedback.keyToCircleMoveTime)
            .SetEase(feedback.keyToCircleMoveTimeEase);
    Tweens::Kill("PunchItem", true);
    Tweens::Move(transform(), ring->transform().GetPosition(), feedback.keyToCircleMoveTime)
        .SetEase(feedback.keyToCircleMoveTimeEase)
        .SetId("ItemTravel")
        .OnComplete([self = Ref<Item>(this)] {
            if (Item* key = self.Get()) key->Arrive();
        });
    ring->SortItem(*this, false);
    if (const glm::vec3* scale = level ? At(level->itemScaleFixerList, index) : nullptr)
        Tweens::Scale(*boxModel, *scale, 0.25f);
}

void Item::StartRocking() {
    if (!boxModel) return;
    boxModel->SetLocalEulerAngles(boxModel->GetLocalEulerAngles() - glm::vec3(3, 0, 0));
    Tweens::LocalRotate(*boxModel, glm::vec3(3, 0, 0), 1.0f)
        .SetLoops(-1, platform::LoopType::Yoyo)
        .SetId(boxModel.Get());
}

void Item::Arrive() {
    StartRocking();
    platform::Haptics::Play(platform::HapticType::Light);
}

void Item::InsertItemInstant(Circle& circle, bool fromSaveData) {
    myCircle = &circle;
    Tweens::Kill("OnEnablePunch", true);
    const Level* level = LevelInPlay();
    if (level && boxRenderer)
        if (const Level::CircleData* data = level->CircleDataOf(circle))
            boxRenderer->SetSharedMaterial(data->circleMaterial);
    const int index = RingIndex(&circle);
    if (boxModel && level) {
        if (const float* offset = At(level->circleOffset, index)) Tweens::LocalMoveZ(*boxModel, *offset, 0);
        if (const glm::vec3* scale = At(level->itemScaleFixerList, index))
            Tweens::Scale(*boxModel, *scale, 0);
    }
    StartRocking();
    transform().SetParent(&circle.transform(), true);
    if (!fromSaveData) circle.SortItem(*this, true);
}

void Item::Reset() {
    transform().SetLocalPosition(glm::vec3(0));
    myCircle = nullptr;
    used = false;
    if (boxModel) {
        Tweens::Kill(boxModel.Get());
        boxModel->SetLocalEulerAngles(glm::vec3(0));
    }
    Extensions::TransformExtensions::Hide(gameObject());
}

} // namespace Project::Scripts::Core
